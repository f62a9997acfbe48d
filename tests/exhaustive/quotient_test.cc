// The singles that record words are divided into, for every word 0 to
// 65535: the range in nautical miles (word * 256 / 1852), the ILS course
// (word / 3) and glide slope (word / 9100). Each must be the exact quotient
// rounded once to the nearest single, and must fill its listing field as
// the reference fills it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "exhaustive/program_output.h"
#include "exhaustive/reference.h"
#include "exhaustive/sweep.h"
#include "scenery/field_decoders.h"
#include "scenery/record_decoders.h"
#include "support/scenery_builder.h"

namespace tarnweld::exhaustive {
namespace {

constexpr std::size_t kWords = 65536;
constexpr std::size_t kWordsPerChunk = 1024;
constexpr std::size_t kChunks = kWords / kWordsPerChunk;

template <class Check>
Mismatches for_every_word(const Check& check) {
  return sweep(kChunks, [&](std::size_t chunk, Mismatches& found) {
    MemoryListing listing;
    for (std::size_t w = chunk * kWordsPerChunk; w < (chunk + 1) * kWordsPerChunk; ++w) {
      check(static_cast<std::uint16_t>(w), listing, found);
    }
  });
}

TEST(QuotientSweepTest, EveryRangeWordRoundsOnceAndFillsTheRangeField) {
  const Mismatches mismatches =
      for_every_word([](std::uint16_t word, MemoryListing& listing, Mismatches& found) {
        const float expected = nearest_single(rational(std::uint64_t{word} * 256, 1852));
        const std::string what = "range word " + std::to_string(word);
        found.check(what, expected, range_nautical_miles(static_cast<float>(word)));

        // Every record kind takes its range the same way.
        NavaidEntry entry;
        decode_radio_beacon(bytes_of(support::radio_beacon_record({.range = word})), 1, entry);
        found.check(what + " NDB/VOR record", expected, entry.range_nm());
        decode_ils(bytes_of(support::ils_record({.range = word})), 1, entry);
        found.check(what + " ILS record", expected, entry.range_nm());
        decode_marker(bytes_of(support::marker_record({.range = word})), 1, entry);
        found.check(what + " marker record", expected, entry.range_nm());
        decode_com(bytes_of(support::com_record({.size = 16, .range = word})), 1, 16, entry);
        found.check(what + " communication record", expected, entry.range_nm());

        found.check(what + " in ###.#", reference_field("###.#", expected).value() + "\r\n",
                    listing.filled("###.#", expected));
      });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(QuotientSweepTest, EveryCourseWordRoundsOnceAndFillsTheCourseField) {
  const Mismatches mismatches =
      for_every_word([](std::uint16_t word, MemoryListing& listing, Mismatches& found) {
        const float expected = nearest_single(rational(word, 3));
        NavaidEntry entry;
        decode_ils(bytes_of(support::ils_record({.course = word})), 1, entry);
        const std::string what = "course word " + std::to_string(word);
        found.check(what, expected, entry.course);
        // Words above 2997 (999.0) overflow the field by at most two
        // positions, so the reference always gives the whole text.
        found.check(what + " in ###.##", reference_field("###.##", expected).value() + "\r\n",
                    listing.filled("###.##", expected));
      });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(QuotientSweepTest, EverySlopeWordRoundsOnceAndFillsTheSlopeField) {
  const Mismatches mismatches =
      for_every_word([](std::uint16_t word, MemoryListing& listing, Mismatches& found) {
        const float expected = nearest_single(rational(word, 9100));
        NavaidEntry entry;
        decode_ils(bytes_of(support::ils_record({.slope = word})), 1, entry);
        const std::string what = "slope word " + std::to_string(word);
        found.check(what, expected, entry.slope);
        found.check(what + " in ##.#", reference_field("##.#", expected).value() + "\r\n",
                    listing.filled("##.#", expected));
      });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

}  // namespace
}  // namespace tarnweld::exhaustive
