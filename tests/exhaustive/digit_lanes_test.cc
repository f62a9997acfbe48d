// Every number below 10^8 through the lanes of eight digits, and so through
// every whole number that a listing line or a number text writes in one
// block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "exhaustive/sweep.h"
#include "text/decimal_digits.h"

namespace tarnweld::exhaustive {
namespace {

constexpr std::uint32_t kNumbers = 100'000'000;
constexpr std::uint32_t kChunk = 1'000'000;

TEST(DigitLanesSweepTest, EveryNumberOfEightDigits) {
  const Mismatches mismatches = sweep(kNumbers / kChunk, [](std::size_t chunk, Mismatches& found) {
    const auto first = static_cast<std::uint32_t>(chunk) * kChunk;
    for (std::uint32_t v = first; v < first + kChunk; ++v) {
      const std::uint64_t lanes = eight_digit_lanes(v);
      char expected[16];
      std::snprintf(expected, sizeof expected, "%08u", static_cast<unsigned>(v));
      for (int i = 0; i < 8; ++i) {
        if (static_cast<char>('0' + ((lanes >> (8 * i)) & 0xFF)) != expected[i]) {
          found.add(std::to_string(v) + ": digit " + std::to_string(i) + " wrong");
          break;
        }
      }
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

}  // namespace
}  // namespace tarnweld::exhaustive
