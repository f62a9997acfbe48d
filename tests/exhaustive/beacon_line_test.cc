// The NDB and VOR line from its values' small domains against the general
// fill of the same template: every record number the digit road takes and
// the first it refuses, every grid value of whole 256ths below 2^24 of them
// (the whole parts to 65535) and the first ones above, every range word, every frequency text of
// both kinds. A refused entry appends nothing.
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
constexpr std::uint32_t kGridLimit = 1U << 24;      // the first grid value refused, in 256ths
// Every 256ths value up to and including the whole part 65536, so that the
// sweep meets the first refused grid values as well.
constexpr std::uint64_t kValues = kGridLimit + 256ULL;
constexpr std::uint64_t kValuesPerChunk = 65'536;
constexpr std::uint64_t kChunks = (kValues + kValuesPerChunk - 1) / kValuesPerChunk;
constexpr int kBcdValues = 166;  // a byte's packed digits give 0 to 165

TEST(BeaconLineSweepTest, EveryValueOfTheSmallDomainsGivesTheGeneralLine) {
  // Each value v sets every field from its own part of v: the north grid
  // value v, the east one mirrored, the record number and the range word
  // cycling through their domains, the kind and the frequency's BCD values.
  const Mismatches mismatches = sweep(kChunks, [](std::size_t chunk, Mismatches& found) {
    NavaidEntry entry;
    std::string fast;
    std::string general;
    const std::uint64_t end = std::min(kValues, (chunk + 1) * kValuesPerChunk);
    for (std::uint64_t v = chunk * kValuesPerChunk; v < end; ++v) {
      const auto north = static_cast<std::uint32_t>(v);
      const auto east = static_cast<std::uint32_t>(kValues - 1 - v);
      const auto number = static_cast<std::uint32_t>(v % kNumberLimit + 1);
      const auto range_word = static_cast<float>(v % 65'536);
      const int lower = static_cast<int>(v % kBcdValues);
      const int upper = static_cast<int>((v / kBcdValues) % kBcdValues);
      const bool vor = (v / 7) % 2 == 1;
      entry.sequence = static_cast<float>(number);
      entry.north = north / 256.0;
      entry.east = east / 256.0;
      entry.range_nm = range_nautical_miles(range_word);
      entry.type_text = vor ? "VOR" : "NDB";
      entry.frequency_text =
          vor ? radio_frequency_text(lower, upper) : ndb_frequency_text(lower, upper);
      fast.clear();
      general.clear();
      const bool taken = put_beacon_line(fast, entry);
      fill_known<kShortLineTemplate>(general, entry.sequence, entry.type_text, entry.north,
                                     entry.east, entry.range_nm, entry.frequency_text);
      // The range field "###.#" holds the tenths below 10^4: a single times
      // ten is exact in a double.
      const bool range_fits = std::floor(static_cast<double>(entry.range_nm) * 10 + 0.5) < 10'000;
      const bool expected =
          number < kNumberLimit && north < kGridLimit && east < kGridLimit && range_fits;
      const std::string what = "value " + std::to_string(v);
      found.check(what + " taken", expected, taken);
      found.check(what + " line", taken ? general : std::string(), fast);
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

}  // namespace
}  // namespace tarnweld::exhaustive
