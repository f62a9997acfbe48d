// The roads of the free-format number text at their edges: whole numbers
// written straight from their digits, values whose point lies among their
// digits, and the values just beyond each road, which take the general one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "support/expect_texts.h"
#include "text/number_text.h"

namespace tarnweld {
namespace {

using support::expect_texts;

constexpr auto number_text_of = [](auto value) { return number_text(value); };

TEST(NumberTextRoadsTest, WholeSinglesUpToSevenDigits) {
  expect_texts<float, number_text_of>({
      {0.0f, " 0"},
      {-0.0f, " 0"},  // a zero of either sign is not negative
      {1.0f, " 1"},
      {-12.0f, "-12"},
      {1400.0f, " 1400"},
      {65536.0f, " 65536"},
      {9'999'999.0f, " 9999999"},
      {-9'999'999.0f, "-9999999"},
      {10'000'000.0f, " 1E+07"},         // eight digits: exponent form
      {16'777'216.0f, " 1.677722E+07"},  // 2^24, rounded to seven digits
  });
}

TEST(NumberTextRoadsTest, WholeDoublesUpToSixteenDigits) {
  expect_texts<double, number_text_of>({
      {350.0, " 350"},
      {-350.0, "-350"},
      {16665.0, " 16665"},
      {9007199254740992.0, " 9007199254740992"},  // 2^53
      {9999999999999998.0, " 9999999999999998"},  // the double below 10^16
      {1e16, " 1D+16"},
      {-1e16, "-1D+16"},
  });
}

// The whole numbers' road (inline) gives what the decimal form gives them.
TEST(NumberTextRoadsTest, WholeRoadAgreesWithTheDecimalForm) {
  for (std::uint32_t v = 0; v < 10'000'000; v += v < 100'000 ? 1 : 997) {
    const auto single = static_cast<float>(v);
    ASSERT_EQ(number_text(single), detail::number_text_by_form(single)) << v;
    ASSERT_EQ(number_text(-single), detail::number_text_by_form(-single)) << v;
    const auto twice = static_cast<double>(v) * 1'000'000'007.0;  // up to 16 digits
    ASSERT_EQ(number_text(twice), detail::number_text_by_form(twice)) << v;
  }
  EXPECT_EQ(number_text(9'999'999.0f), detail::number_text_by_form(9'999'999.0f));
  EXPECT_EQ(number_text(9'999'999'999'999'998.0),
            detail::number_text_by_form(9'999'999'999'999'998.0));
}

// A whole number's text written over a short text in place: the same text
// whatever the short text held before, longer or shorter.
TEST(NumberTextRoadsTest, WholeNumberTextWrittenInPlace) {
  ShortText text("VOR123456789");
  for (const std::uint64_t v :
       {16384ULL, 0ULL, 7ULL, 65536ULL, 99'999'999ULL, 100'000'000ULL, 9'999'999'999'999'998ULL}) {
    assign_whole_number_text(text, v);
    EXPECT_EQ(text, whole_number_text(v)) << v;
    EXPECT_EQ(text, number_text(static_cast<double>(v))) << v;
  }
}

TEST(NumberTextRoadsTest, PointAmongTheDigits) {
  expect_texts<double, number_text_of>({
      {113.9, " 113.9"},
      {-113.9, "-113.9"},
      {109.55, " 109.55"},
      {266.65, " 266.65"},
      {std::nextafter(266.65, 0.0), " 266.6499999999999"},
      // 123456789012345.59375: its 16 digits round up at the last one.
      {123456789012345.6, " 123456789012345.6"},
      {1.5, " 1.5"},
      {0.5, " .5"},                       // the point before every digit: the general road
      {1e15 + 0.5, " 1000000000000000"},  // 17 digits: rounded to a whole number
  });
}

TEST(NumberTextRoadsTest, SinglesRoundedToSevenDigitsFirst) {
  expect_texts<float, number_text_of>({
      {12.25f, " 12.25"},
      {-3.25f, "-3.25"},
      {99999.9921875f, " 99999.99"},  // 9999999|21875: the 8th digit is below 5
      {1234567.5f, " 1234568"},       // the half rounds up and leaves no decimal
      // 1.99999988079071044921875: its seven digits round up to 2.
      {std::nextafter(2.0f, 0.0f), " 2"},
      {13.82289f, " 13.82289"},
  });
}

}  // namespace
}  // namespace tarnweld
