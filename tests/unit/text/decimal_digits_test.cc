// The whole-number digit writers and the short exact decimals that the
// number texts and number fields take their short roads with.
#include "text/decimal_digits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "text/decimal_form.h"
#include "text/short_decimal.h"

namespace tarnweld {
namespace {

std::string written(std::uint64_t v, int count) {
  std::array<char, 24> buffer{};
  char* const end = put_decimal_digits(buffer.data(), v, count);
  return std::string(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

TEST(DecimalDigitsTest, DigitCountOfWholeNumbers) {
  struct Case {
    std::uint64_t v;
    int count;
  };
  const Case cases[] = {
      {0, 0},  // zero has no integer digits
      {1, 1},
      {9, 1},
      {10, 2},
      {99, 2},
      {100, 3},
      {16384, 5},
      {65535, 5},
      {4'294'967'295, 10},  // the largest 32-bit value
      {4'294'967'296, 10},
      {9'999'999'999'999'999, 16},
      {10'000'000'000'000'000, 17},
      {std::numeric_limits<std::uint64_t>::max(), 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v);
    EXPECT_EQ(decimal_digit_count(c.v), c.count);
  }
}

TEST(DecimalDigitsTest, WritesExactlyCountDigitsWithLeadingZeros) {
  struct Case {
    std::uint64_t v;
    int count;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, ""},
      {0, 1, "0"},
      {0, 4, "0000"},
      {7, 1, "7"},
      {42, 4, "0042"},
      {4883, 4, "4883"},
      {16384, 5, "16384"},
      {10000, 5, "10000"},  // the lanes of eight, the first three cut off
      {123456, 6, "123456"},
      {1234567, 7, "1234567"},
      {1234567, 9, "001234567"},
      {12345678, 8, "12345678"},
      {4'294'967'295, 10, "4294967295"},
      {4'294'967'296, 10, "4294967296"},                 // the first two, then eight
      {9'876'543'210'123'456, 16, "9876543210123456"},   // two blocks of eight
      {9'876'543'210'123'456, 17, "09876543210123456"},  // two at a time
      {9'876'543'210'123'456, 18, "009876543210123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " in " << c.count);
    EXPECT_EQ(written(c.v, c.count), c.text);
  }
}

TEST(DecimalDigitsTest, WritesNothingBeyondTheCount) {
  // Every count that the lanes and the pieces of fixed size serve, and the
  // first that they do not: 305, or its last digits where the count is
  // smaller.
  for (int count = 0; count <= 17; ++count) {
    std::array<char, 24> buffer;
    buffer.fill('x');
    const std::uint64_t v = count >= 3 ? 305 : 305 % power_of_ten(count);
    const char* end = put_decimal_digits(buffer.data() + 2, v, count);
    const auto digits = static_cast<std::size_t>(count);
    EXPECT_EQ(end, buffer.data() + 2 + digits) << count;
    std::string text = std::to_string(v);
    text = std::string(digits - std::min(digits, text.size()), '0') +
           text.substr(text.size() - std::min(digits, text.size()));
    const std::string expected = "xx" + text + std::string(buffer.size() - 2 - digits, 'x');
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), expected) << count;
  }
}

// The digits of a whole number with no leading zero, from its lanes: at
// the ends of four and eight lanes, and nothing stored behind them.
TEST(DecimalDigitsTest, WholeDigitsWithoutLeadingZeros) {
  for (const std::uint32_t v : {1U, 9U, 10U, 305U, 9'999U, 10'000U, 16'384U, 65'536U, 99'999U,
                                100'000U, 999'999U, 1'000'000U, 99'999'999U}) {
    std::array<char, 16> buffer;
    buffer.fill('#');
    const char* const end = put_whole_digits(buffer.data(), v);
    const std::string digits = std::to_string(v);
    EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(end - buffer.data())), digits);
    EXPECT_EQ(buffer[digits.size()], '#') << v << ": stored beyond its digits";
  }
}

// The table of three digits gives every number below 10^6 whole, from its
// digits alone to its positions in a field as wide as the table reaches.
TEST(DecimalDigitsTest, TableOfThreeDigitsGivesEveryNumberBelowAMillion) {
  const auto text_of = [](std::uint64_t bytes, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>((bytes >> (8 * i)) & 0xFF);
    return text;
  };
  EXPECT_EQ(kThreeDigits[7], 0x0037'3030U);  // "007"
  for (std::uint32_t v = 0; v < 1'000'000; ++v) {
    const std::string digits = std::to_string(v);
    const DigitBytes found = whole_digit_bytes(v);
    ASSERT_EQ(found.count, static_cast<int>(digits.size())) << v;
    ASSERT_EQ(text_of(found.bytes, 8), digits + std::string(8 - digits.size(), '\0')) << v;
    for (int width = found.count; width <= 6; ++width) {
      const auto blanks = static_cast<std::size_t>(width) - digits.size();
      const std::string behind(8 - static_cast<std::size_t>(width), '\0');
      ASSERT_EQ(text_of(whole_position_bytes(v, width), 8),
                std::string(blanks, ' ') + digits + behind)
          << v << " right-aligned in " << width;
      ASSERT_EQ(text_of(whole_left_bytes(v, width), 8), digits + std::string(blanks, ' ') + behind)
          << v << " left-aligned in " << width;
    }
  }
}

// The lanes split every number of four digits, and numbers of eight spread
// over the whole range (tests/exhaustive takes every one of them).
TEST(DecimalDigitsTest, LanesHoldTheDigitsInOrder) {
  const auto lane_text = [](std::uint64_t lanes, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + ((lanes >> (8 * i)) & 0xFF));
    return text;
  };
  const auto padded = [](std::uint64_t v, int count) {
    std::string text = std::to_string(v);
    return std::string(static_cast<std::size_t>(count) - text.size(), '0') + text;
  };
  EXPECT_EQ(four_digit_lanes(1234), 0x04030201U);
  for (std::uint32_t v = 0; v < 10'000; ++v) {
    ASSERT_EQ(lane_text(four_digit_lanes(v), 4), padded(v, 4)) << v;
  }
  for (std::uint32_t v = 0; v < 100'000'000; v += 9'973) {
    ASSERT_EQ(lane_text(eight_digit_lanes(v), 8), padded(v, 8)) << v;
  }
  EXPECT_EQ(lane_text(eight_digit_lanes(99'999'999), 8), "99999999");
}

TEST(DecimalDigitsTest, DropsTrailingZerosAndCountsThem) {
  struct Case {
    std::uint64_t v;
    std::uint64_t rest;
    int zeros;
  };
  const Case cases[] = {
      {7, 7, 0},
      {70, 7, 1},
      {9'000'000'000'000, 9, 12},  // a VOR frequency's digits behind the point
      {100'000'000'000'000, 1, 14},
      {1'000'000'000'000'000, 1, 15},  // 8 + 4 + 2 + 1
      {1'234'567'800, 12345678, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v);
    std::uint64_t v = c.v;
    EXPECT_EQ(drop_trailing_zeros(v), c.zeros);
    EXPECT_EQ(v, c.rest);
  }
}

TEST(ShortDecimalTest, ShortExactValuesAreFound) {
  struct Case {
    double x;
    std::uint64_t units;
    int places;
    bool negative;
  };
  const Case cases[] = {
      {0.0, 0, 0, false},
      {-0.0, 0, 0, false},  // a zero of either sign is not negative
      {1.0, 1, 0, false},
      {-350.0, 350, 0, true},
      {16384.5, 163845, 1, false},
      {65535.0 + 255.0 / 256.0, 6553599609375, 8, false},  // 255/256 = 0.99609375
      {12.25, 1225, 2, false},
      {9007199254740991.0, 9007199254740991, 0, false},  // 2^53 - 1
      // 2^-22 = 5^22 / 10^22: sixteen digits, the most places taken.
      {0x1p-22, 2384185791015625, 22, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x);
    ShortDecimal value;
    ASSERT_TRUE(short_decimal(c.x, value));
    EXPECT_EQ(value.units, c.units);
    EXPECT_EQ(value.places, c.places);
    EXPECT_EQ(value.negative, c.negative);
  }
}

TEST(ShortDecimalTest, OtherValuesAreNot) {
  const double cases[] = {
      0.1,                 // 0.1000000000000000055511151231257827...
      113.9,               // the double nearest it has 46 binary places
      1.0 / 3.0,           //
      9007199254740992.0,  // 2^53: whole, but beyond the short road
      1e300,               //
      0x1p-23,             // 23 places: more than are taken
      5.0 * 0x1p-22,       // 22 places, but 5 * 5^22 has 17 digits
      std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
  };
  for (const double x : cases) {
    SCOPED_TRACE(testing::Message() << x);
    ShortDecimal value;
    EXPECT_FALSE(short_decimal(x, value));
  }
}

// The short road of decimal_digits must give what scaling gives.
TEST(ShortDecimalTest, ShortRoadAgreesWithScaling) {
  const double cases[] = {0.0,           1.0,  -1.0,        16384.5, 0.00390625, 12.25,
                          65535.5,       1e15, 123456789.0, 0x1p-22, -0.5,       9007199254740991.0,
                          49152.99609375};
  for (const double x : cases) {
    SCOPED_TRACE(testing::Message() << x);
    const DecimalDigits fast = decimal_digits(x);
    const DecimalDigits scaled = decimal_digits_scaled(x);
    EXPECT_EQ(fast.n, scaled.n);
    EXPECT_EQ(fast.point, scaled.point);
    EXPECT_EQ(fast.negative, scaled.negative);
  }
}

}  // namespace
}  // namespace tarnweld
