// Every pair of BCD bytes a record can hold in its frequency (256 x 256,
// nibbles above 9 included), as the frequency text of each record kind and
// as the planner file's frequency field.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "exhaustive/program_output.h"
#include "exhaustive/reference.h"
#include "exhaustive/sweep.h"
#include "output/planner_file.h"
#include "scenery/field_decoders.h"
#include "scenery/record_decoders.h"
#include "support/scenery_builder.h"

namespace tarnweld::exhaustive {
namespace {

constexpr std::size_t kBytes = 256;
constexpr std::size_t kFrequencyOffset = 50;  // the planner's frequency field
constexpr std::size_t kFrequencyWidth = 6;

// The two digits packed into a byte, taken without a test: 0xA0 is 100.
std::uint32_t bcd(std::uint32_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

std::string planner_frequency(const NavaidEntry& entry) {
  const PlannerRecord record = planner_record(entry, "BASE");
  return std::string(record.data() + kFrequencyOffset, kFrequencyWidth);
}

// One chunk for each upper byte, with all 256 lower bytes.
template <class Check>
Mismatches for_every_pair(const Check& check) {
  return sweep(kBytes, [&](std::size_t upper, Mismatches& found) {
    for (std::size_t lower = 0; lower < kBytes; ++lower) {
      check(static_cast<std::uint8_t>(lower), static_cast<std::uint8_t>(upper), found);
    }
  });
}

std::string pair_name(std::uint8_t lower, std::uint8_t upper) {
  char name[32];
  std::snprintf(name, sizeof name, "BCD 0x%02X 0x%02X", lower, upper);
  return name;
}

TEST(FrequencySweepTest, EveryBcdByteGivesItsTwoDigits) {
  Mismatches found;
  for (std::uint32_t byte = 0; byte < kBytes; ++byte) {
    const std::array<std::uint8_t, 1> bytes = {static_cast<std::uint8_t>(byte)};
    found.check("byte " + std::to_string(byte), static_cast<float>(bcd(byte)), bcd_value(bytes));
  }
  EXPECT_TRUE(found.none()) << found;
}

TEST(FrequencySweepTest, EveryNdbPairGivesItsWholeFrequency) {
  const Mismatches mismatches = for_every_pair([](std::uint8_t lower, std::uint8_t upper,
                                                  Mismatches& found) {
    // 100 * upper + lower: a whole number, exact as a double.
    const double frequency = 100.0 * bcd(upper) + bcd(lower);
    const std::string text = trimmed(reference_number_text(frequency));
    NavaidEntry entry;
    decode_radio_beacon(
        bytes_of(support::radio_beacon_record({.bcd_low = lower, .bcd_high = upper})), 1, entry);
    const std::string what = pair_name(lower, upper);
    found.check(what + " NDB frequency_text", text, entry.frequency_text);
    found.check(what + " NDB planner field", fitted(text, kFrequencyWidth),
                planner_frequency(entry));
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(FrequencySweepTest, EveryRadioPairGivesTheNearestDoubleAndItsText) {
  const Mismatches mismatches = for_every_pair([](std::uint8_t lower, std::uint8_t upper,
                                                  Mismatches& found) {
    // (100 + upper) + lower / 100, exactly, then the double nearest it.
    const double frequency = nearest_double(rational(10000 + 100 * bcd(upper) + bcd(lower), 100));
    const std::string text = trimmed(reference_number_text(frequency));
    const std::string what = pair_name(lower, upper);
    found.check(what + " radio_frequency", frequency,
                radio_frequency(static_cast<float>(bcd(lower)), static_cast<float>(bcd(upper))));

    NavaidEntry entry;
    decode_radio_beacon(bytes_of(support::radio_beacon_record(
                            {.kind = support::kVorKind, .bcd_low = lower, .bcd_high = upper})),
                        1, entry);
    found.check(what + " VOR frequency_text", text, entry.frequency_text);
    found.check(what + " VOR planner field", fitted(text, kFrequencyWidth),
                planner_frequency(entry));

    decode_ils(bytes_of(support::ils_record({.bcd_low = lower, .bcd_high = upper})), 1, entry);
    found.check(what + " ILS frequency_text", text, entry.frequency_text);

    const std::string com = support::com_record(
        {.size = 22, .ac_position = 10, .bcd_decimals = lower, .bcd_upper = upper});
    decode_com(bytes_of(com), 1, 22, entry);
    found.check(what + " communication frequency_text", text, entry.frequency_text);
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

}  // namespace
}  // namespace tarnweld::exhaustive
