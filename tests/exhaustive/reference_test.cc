// The reference itself: its big integers against the compiler's 128-bit
// arithmetic, its roundings on hand-computed cases, and its texts on the
// worked examples of number rendering. Everything else in this directory
// trusts it.
#include "exhaustive/reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "support/expect_texts.h"

namespace tarnweld::exhaustive {
namespace {

using support::expect_texts;

constexpr auto reference_text_of = [](auto value) { return reference_number_text(value); };

__extension__ typedef unsigned __int128 u128;

BigUint big128(u128 v) {
  return (big(static_cast<std::uint64_t>(v >> 64)) << 64) + big(static_cast<std::uint64_t>(v));
}

TEST(BigUintTest, AgreesWithWideArithmeticOnRandomOperands) {
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 20000; ++i) {
    // Operands of every width from 1 to 64 bits, so that carries, borrows
    // and empty top limbs all occur.
    const auto width_a = static_cast<int>(random() % 64) + 1;
    const auto width_b = static_cast<int>(random() % 64) + 1;
    const std::uint64_t a = random() >> (64 - width_a);
    const std::uint64_t b = (random() >> (64 - width_b)) | 1;
    const int shift = static_cast<int>(random() % 60);
    SCOPED_TRACE(testing::Message() << a << " and " << b << ", shift " << shift);
    const u128 wide_a = a;
    const u128 wide_b = b;
    EXPECT_EQ(big(a) + big(b), big128(wide_a + wide_b));
    EXPECT_EQ(big(a) * big(b), big128(wide_a * wide_b));
    EXPECT_EQ(big(std::max(a, b)) - big(std::min(a, b)), big(std::max(a, b) - std::min(a, b)));
    EXPECT_EQ(big(a) << shift, big128(wide_a << shift));
    EXPECT_EQ(big128(wide_a * wide_b) >> shift, big128((wide_a * wide_b) >> shift));
    EXPECT_EQ((big(a) <=> big(b)), (a <=> b));
    const u128 n = wide_a * wide_b + (random() % b);
    const QuotientRemainder qr = divide(big128(n), big(b));
    EXPECT_EQ(qr.quotient, big128(n / wide_b));
    EXPECT_EQ(qr.remainder, big128(n % wide_b));
  }
}

TEST(BigUintTest, LargePowersAndDecimalDigits) {
  EXPECT_EQ(to_decimal(power_of_two(100)), "1267650600228229401496703205376");
  EXPECT_EQ(to_decimal(power_of_ten(0)), "1");
  EXPECT_EQ(to_decimal(power_of_ten(45)), "1" + std::string(45, '0'));
  EXPECT_EQ(to_decimal(power_of_ten(900)), "1" + std::string(900, '0'));
  EXPECT_EQ(to_decimal(power_of_ten(30) + big(7)), "1" + std::string(29, '0') + "7");
  // (10^40 - 1)(10^40 + 1) = 10^80 - 1: forty nines twice.
  const BigUint low = power_of_ten(40) - big(1);
  const BigUint high = power_of_ten(40) + big(1);
  EXPECT_EQ(to_decimal(low * high), std::string(80, '9'));
  const QuotientRemainder exact = divide(low * high, high);
  EXPECT_EQ(exact.quotient, low);
  EXPECT_TRUE(is_zero(exact.remainder));
  const QuotientRemainder rest = divide(power_of_two(200) + big(5), power_of_two(100));
  EXPECT_EQ(rest.quotient, power_of_two(100));
  EXPECT_EQ(rest.remainder, big(5));
  EXPECT_EQ(bit_length(power_of_two(100)), 101);
  EXPECT_EQ(bit_length(big(0)), 0);
  EXPECT_EQ(power_of_two(70) >> 70, big(1));
  EXPECT_TRUE(is_zero(power_of_two(70) >> 71));
}

TEST(BigUintTest, RefusesNegativeDifferencesAndZeroDivisors) {
  EXPECT_THROW((void)(big(3) - big(4)), std::domain_error);
  EXPECT_THROW((void)divide(big(3), big(0)), std::domain_error);
  EXPECT_THROW((void)to_u64(power_of_two(64)), std::overflow_error);
}

TEST(RationalTest, HoldsADoubleExactly) {
  // 0.1 is stored as 3602879701896397 / 2^55.
  EXPECT_EQ(magnitude_of(0.1), rational(big(3602879701896397), power_of_two(55)));
  EXPECT_EQ(magnitude_of(-2.5), rational(5, 2));
  EXPECT_EQ(magnitude_of(std::numeric_limits<double>::denorm_min()),
            rational(big(1), power_of_two(1074)));
  EXPECT_EQ(magnitude_of(std::numeric_limits<double>::max()),
            rational((power_of_two(53) - big(1)) << 971, big(1)));
  EXPECT_GT(magnitude_of(0.1), rational(1, 10));  // 0.1 is stored a little high
}

TEST(RationalTest, ArithmeticAndFloor) {
  EXPECT_EQ(rational(1, 3) + rational(1, 6), rational(1, 2));
  EXPECT_EQ(rational(3, 4) - rational(1, 4), rational(2, 4));
  EXPECT_EQ(rational(2, 3) * rational(9, 4), rational(3, 2));
  EXPECT_EQ(rational(2, 3) / rational(4, 9), rational(3, 2));
  EXPECT_EQ(floor_of(rational(7, 2)), big(3));
  EXPECT_EQ(floor_of(rational(6, 2)), big(3));
  EXPECT_EQ(power_of_ten_rational(-3), rational(1, 1000));
  EXPECT_THROW((void)(rational(1, 4) - rational(1, 2)), std::domain_error);
}

TEST(RationalTest, RoundsToTheNearestBinaryValueTiesToEven) {
  EXPECT_EQ(nearest_double(rational(1, 10)), 0.1);
  EXPECT_EQ(nearest_single(rational(1, 10)), 0.1f);
  EXPECT_EQ(nearest_single(rational(1, 3)), 1.0f / 3.0f);
  EXPECT_EQ(nearest_double(rational(11390, 100)), 113.9);
  // 2^24 + 1 lies halfway between two singles: the even one, 2^24, wins;
  // 2^24 + 3 goes up to 2^24 + 4.
  EXPECT_EQ(nearest_single(rational(16777217)), 16777216.0f);
  EXPECT_EQ(nearest_single(rational(16777219)), 16777220.0f);
  const double tiny = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(nearest_double(rational(big(1), power_of_two(1074))), tiny);
  EXPECT_EQ(nearest_double(rational(big(1), power_of_two(1075))), 0.0);  // halfway to 0
  EXPECT_EQ(nearest_double(rational(big(3), power_of_two(1075))), 2 * tiny);
  EXPECT_EQ(nearest_single(rational(big(1), power_of_two(149))),
            std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(nearest_double(rational(0)), 0.0);
}

TEST(ReferenceDecimalFormTest, WorkedExamples) {
  struct Case {
    double value;
    const char* digits;
    int point;
    bool negative;
  };
  const Case cases[] = {
      {109.55, "10955", 3, false},  // 109.549999999999997... rounds up at 16 digits
      {12345.67895, "1234567895", 5, false},
      {0.0, "0", 0, false},
      {-0.0, "0", 0, false},
      {1.0, "1", 1, false},
      {-0.5, "5", 0, true},
      {0.001, "1", -2, false},
      {1e16, "1", 17, false},
      // Whole numbers of 16 digits show them all; of 17, the last is cut
      // with a half (0.49982 of a unit and more) going up.
      {9999999999999998.0, "9999999999999998", 16, false},
      {9007199254740994.0, "9007199254740994", 16, false},
      {18014398509481982.0, "1801439850948198", 17, false},  // ...82: the 2 is cut
      {18014398509481988.0, "1801439850948199", 17, false},  // ...88: the 8 goes up
      // 1 - 2^-53 lies more than eps below 1: sixteen nines, no carry.
      {std::nextafter(1.0, 0.0), "9999999999999999", 0, false},
      // The double nearest 10^-305 lies below it by less than eps of it: it
      // fails the test for k = -305, so its digits start with 1 one place up
      // instead of showing a seventeenth digit.
      {1e-305, "1", -304, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value);
    const RefForm form = reference_decimal_form(c.value);
    EXPECT_EQ(form.digits, c.digits);
    EXPECT_EQ(form.point, c.point);
    EXPECT_EQ(form.negative, c.negative);
  }
}

TEST(ReferenceRoundDigitsTest, AHalfGoesAwayFromZero) {
  struct Case {
    const char* digits;
    int point;
    int m;
    const char* rounded;
    int rounded_point;
  };
  const Case cases[] = {
      {"1234567895", 5, 9, "12345679", 5},
      {"1234567895", 5, 10, "1234567895", 5},
      {"1234567895", 5, 11, "1234567895", 5},
      {"1234567894", 5, 9, "123456789", 5},
      {"999", 2, 2, "1", 3},
      {"95", 0, 1, "1", 1},
      {"5", 0, 0, "1", 1},
      {"49", 0, 0, "0", 0},
      {"1204", 4, 3, "12", 4},
      {"1299", 4, 3, "13", 4},
      {"123", 1, -1, "123", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.digits << " point " << c.point << " to " << c.m);
    const RefForm rounded = reference_round_digits({true, c.digits, c.point}, c.m);
    EXPECT_EQ(rounded.digits, c.rounded);
    EXPECT_EQ(rounded.point, c.rounded_point);
    EXPECT_TRUE(rounded.negative);
  }
}

TEST(ReferenceNumberTextTest, WorkedExamples) {
  expect_texts<float, reference_text_of>({
      {12.0f, " 12"},
      {17234.0f, " 17234"},
      {0.0f, " 0"},
      {-3.25f, "-3.25"},
      {0.5f, " .5"},
      {0.15f, " .15"},
      {2.0f / 3.0f, " .6666667"},
      {1234567.0f, " 1234567"},
      {1e7f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {1e-7f, " .0000001"},
      {1e-8f, " 1E-08"},
      {0.01234567f, " 1.234567E-02"},
  });
  expect_texts<double, reference_text_of>({
      {2.0 / 3.0, " .6666666666666666"},
      {1e7, " 10000000"},
      {1e16, " 1D+16"},
      {100.0 + 13.0 + 40.0 / 100.0, " 113.4"},
      {109.55, " 109.55"},
      {266.65, " 266.65"},
      {std::nextafter(266.65, 0.0), " 266.6499999999999"},
      {362.0, " 362"},
      {1e100, " 1D+100"},
      {-1.5e-300, "-1.5D-300"},
  });
}

TEST(ReferenceFieldTest, WorkedExamples) {
  struct Case {
    const char* pattern;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"###", 1.0f, "  1"},
      {"###", 999.0f, "999"},
      {"###", 1000.0f, "%1000"},
      {"###", -12.0f, "-12"},
      {"###", -100.0f, "%-100"},
      {"###", 2.5f, "  3"},
      {"#####.####", 0.0, "    0.0000"},
      {"#####.####", 16384.5, "16384.5000"},
      {"#####.####", 65535.0 + 255.0 / 256.0, "65535.9961"},
      {"#####.####", 65536.0, "65536.0000"},
      {"#####.####", 12345.67895, "12345.6790"},  // rounded twice: 16 digits, then 9
      {"#####.####", -0.5, "   -0.5000"},
      {"#####.####", -0.00004, "   -0.0000"},
      {"###.#", static_cast<float>(100.0 * 256.0 / 1852.0), " 13.8"},
      {"###.#", 12.25f, " 12.3"},
      {"###.#", 12.35f, " 12.4"},
      {"###.#", 99.95f, " 99.9"},
      {"###.#", 0.06f, "  0.1"},
      {"###.#", 0.04f, "  0.0"},
      {"###.#", 9058.6f, "%9058.6"},
      {"###.##", 108.9f, "108.90"},
      {"###.##", 21845.0f, "%21845.00"},
      {"##.#", 2.5f, " 2.5"},
      {"#.#", 0.5f, "0.5"},
      {"#.#", -0.5f, "-.5"},
      {".##", 0.25, ".25"},
      {".#", 0.96, "%1.0"},  // it rounds up to 1, which needs a position before the point
      {"#.", 0.96, "1."},
      {"##", 999999.0, "%999999"},  // four positions beyond the field
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " with " << c.value);
    EXPECT_EQ(reference_field(c.pattern, c.value), std::optional<std::string>(c.text));
  }
  // Five positions beyond: any text that starts with "%" will do.
  EXPECT_EQ(reference_field("##", 9999999.0), std::nullopt);
}

}  // namespace
}  // namespace tarnweld::exhaustive
