// The record walk's count: counted up one by one, its digits are those of
// its number made anew, across every carry, the end of the table of three
// digits, and the last number whose digits it holds.
#include "text/decimal_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tarnweld {
namespace {

std::string digits_of(const DecimalCount& n) {
  std::string text;
  for (int i = 0; i < n.digit_count(); ++i) {
    text += static_cast<char>((n.digit_bytes() >> (8 * i)) & 0xFF);
  }
  return text;
}

TEST(DecimalCount, StartsAtZero) {
  const DecimalCount n;
  EXPECT_EQ(n.value(), 0u);
  EXPECT_EQ(digits_of(n), "0");
}

TEST(DecimalCount, CountingUpGivesTheDigitsOfEveryNumber) {
  // From 0 through the first numbers of eight digits, one step at a time.
  DecimalCount n;
  for (std::uint32_t v = 1; v <= 10'000'100; ++v) {
    ++n;
    ASSERT_EQ(n.value(), v);
    ASSERT_EQ(digits_of(n), std::to_string(v)) << v;
  }
}

TEST(DecimalCount, MadeFromANumberHoldsItsDigits) {
  for (const std::uint32_t v : {0U, 7U, 999'999U, 1'000'000U, 99'999'999U}) {
    EXPECT_EQ(digits_of(DecimalCount(v)), std::to_string(v)) << v;
  }
}

// Beyond eight digits it holds none, and counting on from there keeps none.
TEST(DecimalCount, HoldsNoDigitsFromTenToTheEighth) {
  DecimalCount n = 99'999'999;
  EXPECT_EQ(n.digit_count(), 8);
  ++n;
  EXPECT_EQ(n.value(), 100'000'000u);
  EXPECT_EQ(n.digit_count(), 0);
  ++n;
  EXPECT_EQ(n.value(), 100'000'001u);
  EXPECT_EQ(n.digit_count(), 0);
}

}  // namespace
}  // namespace tarnweld
