// Every grid value a navaid record can hold: all 65536 grid words with all
// 256 fraction bytes, as the listing shows them and as the planner file
// holds their whole numbers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

constexpr std::uint32_t kWords = 65536;
constexpr std::uint32_t kFractions = 256;
constexpr std::uint32_t kGridOffset = 16384;  // the grid value of the stored word 0

// The grid value of a stored word w and a fraction byte f, in 1/256.
std::uint32_t grid_in_256ths(std::uint32_t word, std::uint32_t fraction) {
  return ((word + kGridOffset) % kWords) * kFractions + fraction;
}

// Its whole number, a half going up.
std::uint32_t whole_of(std::uint32_t in_256ths) {
  return (in_256ths + kFractions / 2) / kFractions;
}

TEST(GridSweepTest, EveryGridValueIsExactAndFillsTheGridField) {
  // One chunk per grid word, each with its 256 fractions.
  const Mismatches mismatches = sweep(kWords, [](std::size_t chunk, Mismatches& found) {
    const auto word = static_cast<std::uint32_t>(chunk);
    const std::array<std::uint8_t, 2> word_bytes = {static_cast<std::uint8_t>(word & 0xFF),
                                                    static_cast<std::uint8_t>(word >> 8)};
    MemoryListing listing;
    for (std::uint32_t fraction = 0; fraction < kFractions; ++fraction) {
      const std::array<std::uint8_t, 1> fraction_byte = {static_cast<std::uint8_t>(fraction)};
      const double v = grid_coordinate(fraction_byte, word_bytes);
      const std::uint32_t exact = grid_in_256ths(word, fraction);
      const std::string what =
          "word " + std::to_string(word) + " fraction " + std::to_string(fraction);
      if (magnitude_of(v) != rational(exact, kFractions) || std::signbit(v)) {
        found.add(what + ": grid value " + bits_of(v) + ", expected " + std::to_string(exact) +
                  "/256");
        continue;
      }
      found.check(what + " in #####.####", reference_field("#####.####", v).value() + "\r\n",
                  listing.filled("#####.####", v));
      found.check(what + " whole", static_cast<float>(whole_of(exact)), whole_grid_value(v));
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(GridSweepTest, EveryWholeGridValueGivesThePlannerTexts) {
  // Each word with the fractions on both sides of a half: fraction 0 gives
  // every whole number 0 to 65535, word 49151 (65535) with 128 gives 65536.
  const std::uint8_t fractions[] = {0, 127, 128, 255};
  const Mismatches mismatches = sweep(kWords / 256, [&](std::size_t chunk, Mismatches& found) {
    NavaidEntry entry;
    entry.sequence = 1;
    for (std::uint32_t word = static_cast<std::uint32_t>(chunk) * 256; word < (chunk + 1) * 256;
         ++word) {
      for (const std::uint8_t fraction : fractions) {
        // North runs the other way, so that the two fields of one record
        // never hold the same text.
        const auto north_word = static_cast<std::uint16_t>(kWords - 1 - word);
        const auto north_fraction = static_cast<std::uint8_t>(255 - fraction);
        const std::string record =
            support::radio_beacon_record({.east_fraction = fraction,
                                          .east_word = static_cast<std::uint16_t>(word),
                                          .north_fraction = north_fraction,
                                          .north_word = north_word});
        decode_radio_beacon(bytes_of(record), 1, entry);
        const std::string east =
            reference_number_text(static_cast<float>(whole_of(grid_in_256ths(word, fraction))));
        const std::string north = reference_number_text(
            static_cast<float>(whole_of(grid_in_256ths(north_word, north_fraction))));
        const std::string what =
            "east word " + std::to_string(word) + " fraction " + std::to_string(fraction);
        // The record is whole, so its grid values come by the integer road:
        // the values themselves too, exact, as the listing takes them.
        found.check(what + " east", grid_in_256ths(word, fraction) / 256.0, entry.east());
        found.check(what + " north", grid_in_256ths(north_word, north_fraction) / 256.0,
                    entry.north());
        found.check(what + " east whole", whole_of(grid_in_256ths(word, fraction)),
                    whole_grid_number(entry.east_256ths));
        found.check(what + " north whole", whole_of(grid_in_256ths(north_word, north_fraction)),
                    whole_grid_number(entry.north_256ths));
        const PlannerRecord planner = planner_record(entry, "BASE");
        found.check(what + " planner north", fitted(trimmed(north), 5),
                    std::string(planner.data() + 36, 5));
        found.check(what + " planner east", fitted(trimmed(east), 5),
                    std::string(planner.data() + 41, 5));
      }
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

}  // namespace
}  // namespace tarnweld::exhaustive
