// The short record line from its values' own domains against the general
// fill of the same template: every record number the digit road takes and
// the first it refuses, every grid value in 256ths a record gives (the whole
// parts to 65535) and a little beyond, the last grid values taken and the
// first refused, every range word, every frequency text of both kinds, and
// every kind's type text. A refused entry appends nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "exhaustive/sweep.h"
#include "output/listing_file.h"
#include "scenery/field_decoders.h"
#include "scenery/navaid_entry.h"
#include "text/fill_template.h"

namespace tarnweld::exhaustive {
namespace {

constexpr std::uint32_t kNumberLimit = 10'000'000;  // the first record number refused
// The first grid value refused, in 256ths: a whole part of six digits.
constexpr std::uint32_t kGridLimit = 100'000U * 256;
// Every 256ths value up to and including the whole part 65536, one beyond
// what a record gives.
constexpr std::uint64_t kValues = (1ULL << 24) + 256ULL;
constexpr std::uint64_t kValuesPerChunk = 65'536;
constexpr std::uint64_t kChunks = (kValues + kValuesPerChunk - 1) / kValuesPerChunk;
constexpr int kBcdValues = 166;  // a byte's packed digits give 0 to 165
constexpr const char* kTypeTexts[] = {"NDB", "VOR", "ILS", "OM ", "MM ", "IM ", "COM"};

// Whether the short line's road takes the entry, and if it does, whether it
// appends what the general fill does.
void check_line(const NavaidEntry& entry, const std::string& what, Mismatches& found) {
  std::string fast;
  std::string general;
  const bool taken = put_short_line(fast, entry);
  fill_known<kShortLineTemplate>(general, static_cast<float>(entry.sequence), entry.type_text,
                                 entry.north(), entry.east(), entry.range_nm(),
                                 entry.frequency_text);
  // The range field "###.#" holds the tenths below 10^4: a single times
  // ten is exact in a double.
  const bool range_fits = std::floor(static_cast<double>(entry.range_nm()) * 10 + 0.5) < 10'000;
  const bool expected = entry.sequence < kNumberLimit && entry.north_256ths < kGridLimit &&
                        entry.east_256ths < kGridLimit && range_fits;
  found.check(what + " taken", expected, taken);
  found.check(what + " line", taken ? general : std::string(), fast);
}

TEST(ShortLineSweepTest, EveryValueOfTheSmallDomainsGivesTheGeneralLine) {
  // Each value v sets every field from its own part of v: the north grid
  // value v, the east one mirrored, the record number and the range word
  // cycling through their domains, the kind and the frequency's BCD values.
  const Mismatches mismatches = sweep(kChunks, [](std::size_t chunk, Mismatches& found) {
    NavaidEntry entry;
    const std::uint64_t end = std::min(kValues, (chunk + 1) * kValuesPerChunk);
    for (std::uint64_t v = chunk * kValuesPerChunk; v < end; ++v) {
      const int lower = static_cast<int>(v % kBcdValues);
      const int upper = static_cast<int>((v / kBcdValues) % kBcdValues);
      const std::size_t kind = (v / 7) % std::size(kTypeTexts);
      entry.sequence = static_cast<std::uint32_t>(v % (kNumberLimit + 1));
      entry.north_256ths = static_cast<std::uint32_t>(v);
      entry.east_256ths = static_cast<std::uint32_t>(kValues - 1 - v);
      entry.range_word = static_cast<std::uint16_t>(v % 65'536);
      entry.type_text = kTypeTexts[kind];
      entry.frequency_text = kind == 0                ? ndb_frequency_text(lower, upper)
                             : kind >= 3 && kind <= 5 ? ShortText(" n/a")
                                                      : radio_frequency_text(lower, upper);
      check_line(entry, "value " + std::to_string(v), found);
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(ShortLineSweepTest, GridValuesOnBothSidesOfTheFieldsWidth) {
  Mismatches found;
  for (const std::uint32_t v : {kGridLimit - 256, kGridLimit - 1, kGridLimit, kGridLimit + 1}) {
    NavaidEntry entry;
    entry.sequence = 5;
    entry.type_text = "NDB";
    entry.frequency_text = "350";
    entry.north_256ths = v;
    entry.east_256ths = 0;
    check_line(entry, "north " + std::to_string(v), found);
    entry.north_256ths = 0;
    entry.east_256ths = v;
    check_line(entry, "east " + std::to_string(v), found);
  }
  EXPECT_TRUE(found.none()) << found;
}

}  // namespace
}  // namespace tarnweld::exhaustive
