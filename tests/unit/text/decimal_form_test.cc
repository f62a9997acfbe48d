#include "text/decimal_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/big_digits.h"
#include "text/round_digits.h"

namespace tarnweld {
namespace {

// A decimal form as one line: "0.10955e3" reads 0.10955 * 10^3, "-0.4e-4" a
// negative value.
std::string shown(bool negative, std::string_view digits, int point) {
  std::string text = negative ? "-0." : "0.";
  text.append(digits);
  text += 'e';
  text += std::to_string(point);
  return text;
}

std::string shown(const DecimalForm& form) {
  return shown(form.negative, form.digit_string(), form.point);
}

DecimalForm make_form(std::string_view digits, int point, bool negative) {
  DecimalForm form;
  form.negative = negative;
  form.point = point;
  form.count = static_cast<int>(digits.size());
  for (std::size_t i = 0; i < digits.size(); ++i) form.digits[i] = digits[i];
  return form;
}

// An independent reference for the 16 digits, in decimal strings only.
//
// The exact expansion of a double has at most 767 significant digits, so
// to_chars with 766 digits behind the first one gives it without rounding.
// eps = 922 * 2^-64 = 922 * 5^64 / 10^64 has exactly 64 decimal places.

// The 64 places of eps behind the point.
std::string eps_places() {
  std::vector<int> little{1};  // decimal digits, least significant first
  auto times = [&little](int factor) {
    int carry = 0;
    for (int& digit : little) {
      const int product = digit * factor + carry;
      digit = product % 10;
      carry = product / 10;
    }
    for (; carry != 0; carry /= 10) little.push_back(carry % 10);
  };
  for (int i = 0; i < 64; ++i) times(5);
  times(922);
  std::string places(64 - little.size(), '0');
  for (auto it = little.rbegin(); it != little.rend(); ++it) places += static_cast<char>('0' + *it);
  return places;
}

const std::string& eps_digits() {
  static const std::string digits = eps_places();
  return digits;
}

// |x| = 0.digits * 10^point, exactly.
struct ExactDecimal {
  std::string digits;
  int point;
};

ExactDecimal exact_decimal(double a) {
  std::array<char, 800> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), a,
                                    std::chars_format::scientific, 766);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t e = text.find('e');
  ExactDecimal exact;
  exact.digits = std::string(1, text[0]);
  exact.digits.append(text.substr(2, e - 2));
  int exponent = 0;
  const std::string_view exponent_text = text.substr(text[e + 1] == '+' ? e + 2 : e + 1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  exact.point = exponent + 1;
  return exact;
}

// The places of 0.y + eps; true when the sum reaches 1 (a carry out of the
// first place).
bool add_eps(const std::string& y, std::string& sum) {
  const std::string& eps = eps_digits();
  const std::size_t length = std::max(y.size(), eps.size());
  sum.assign(length, '0');
  int carry = 0;
  for (std::size_t i = length; i-- > 0;) {
    const int digit = (i < y.size() ? y[i] - '0' : 0) + (i < eps.size() ? eps[i] - '0' : 0) + carry;
    sum[i] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  return carry != 0;
}

// The decimal form by the rule: k is the smallest point with
// |x| / 10^k < 1 - eps, that is 0.y + eps < 1; the digits are the first 16
// places of 0.y + eps.
std::string reference_form(double x) {
  if (x == 0) return shown(false, "0", 0);
  ExactDecimal exact = exact_decimal(std::fabs(x));
  std::string sum;
  if (add_eps(exact.digits, sum)) {
    exact.digits.insert(0, 1, '0');
    ++exact.point;
    add_eps(exact.digits, sum);
  }
  std::string digits = sum.substr(0, kFormDigits);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return shown(x < 0, digits, exact.point);
}

bool same_form(const DecimalForm& a, const DecimalForm& b) {
  return a.negative == b.negative && a.point == b.point && a.digit_string() == b.digit_string();
}

struct DoubleCase {
  double value;
  const char* form;
};

struct SingleCase {
  float value;
  const char* form;
};

void expect_forms(std::initializer_list<DoubleCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << std::hexfloat << c.value);
    EXPECT_EQ(shown(decimal_form(c.value)), c.form);
    EXPECT_EQ(reference_form(c.value), c.form) << "the test's own reference disagrees";
  }
}

TEST(DecimalFormTest, WorkedExampleNearest109_55) {
  // 109.549999999999997...: the 17th digit, 9, carries into the 16th.
  EXPECT_EQ(shown(decimal_form(109.55)), "0.10955e3");
  EXPECT_EQ(shown(decimal_form(-109.55)), "-0.10955e3");
}

TEST(DecimalFormTest, ZeroOfEitherSignIsNotNegative) {
  for (const DecimalForm& form :
       {decimal_form(0.0), decimal_form(-0.0), decimal_form(0.0f), decimal_form(-0.0f)}) {
    EXPECT_EQ(shown(form), "0.0e0");
    EXPECT_EQ(form.count, 1);
    EXPECT_TRUE(form.is_zero());
  }
}

TEST(DecimalFormTest, SeventeenthDigitDecidesTheSixteenth) {
  expect_forms({
      {2.0 / 3.0, "0.6666666666666666e0"},                    // ...6666|2966: cut
      {266.65, "0.26665e3"},                                  // 266.64999999999997726...
      {std::nextafter(266.65, 0.0), "0.2666499999999999e3"},  // ...99|204: cut
      {12345.67895, "0.1234567895e5"},                        // 12345.678949999999531...
      {0.1, "0.1e0"},                                         // 0.1000000000000000055...
      {1.0 - 0x1p-53, "0.9999999999999999e0"},  // 0.99999999999999988898: up, below 1 - eps
      {65535.0 + 255.0 / 256.0, "0.6553599609375e5"},
      {-0.00004, "-0.4e-4"},  // -0.0000400000000000000032...
  });
}

// eps is 0.49981720151582 units of the 16th digit, so a remainder behind the
// 16th digit rounds up from 1 - 0.49981720151582 = 0.50018279848418 units on.
// The values are 1 + j * 2^-52, whose remainders lie 2^-37 units apart.
TEST(DecimalFormTest, AddingEpsRoundsUpFromJustAboveHalfAUnit) {
  expect_forms({
      // 1.0000200805500985001827984888...: remainder 0.50018279848882, just above.
      {0x1.000150e54e535p+0, "0.1000020080550099e1"},
      // 1.0000129866641565001827984815...: remainder 0.50018279848155, just below.
      {0x1.0000d9e14c3f0p+0, "0.1000012986664156e1"},
      // 1.0000152587890625 exactly: a remainder of exactly half a unit is cut,
      // 0.5 + 0.49982 staying below 1.
      {1.0 + 0x1p-16, "0.1000015258789062e1"},
  });
}

TEST(DecimalFormTest, ValueRoundingUpToPowerOfTenTakesNextPoint) {
  expect_forms({
      // 999999999999999983222784 / 10^24 lies within eps below 1, so the
      // point is 25 and the digits start with 1, not with a 17th digit.
      {1e24, "0.1e25"},
      {1e-6, "0.1e-5"},    // 9.99999999999999954748e-7
      {1e-7, "0.1e-6"},    // 9.99999999999999954748e-8
      {1e-16, "0.1e-15"},  // 9.99999999999999979098e-17
      // 99999999999999991611392 is more than eps below 10^23: point 23.
      {1e23, "0.9999999999999999e23"},
  });
}

TEST(DecimalFormTest, SingleIsWidenedExactly) {
  // Sixteen digits of the single's own binary value, not of its decimal literal.
  const SingleCase cases[] = {
      {0.15f, "0.1500000059604645e0"},        // 0.1500000059604644775...
      {2.0f / 3.0f, "0.6666666865348816e0"},  // 0.6666666865348815917...
      {12.35f, "0.1235000038146973e2"},       // 12.3500003814697265625
      {99.95f, "0.9994999694824219e2"},       // 99.9499969482421875
      {9058.6f, "0.9058599609375e4"},         // 9058.599609375
      {1e-7f, "0.1000000011686097e-6"},       // 1.00000001168609742308e-7
      {-0.5f, "-0.5e0"},
      {std::numeric_limits<float>::denorm_min(), "0.1401298464324817e-44"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "single " << std::hexfloat << c.value);
    EXPECT_EQ(shown(decimal_form(c.value)), c.form);
  }
}

TEST(DecimalFormTest, ExtremeMagnitudes) {
  expect_forms({
      {std::numeric_limits<double>::denorm_min(), "0.4940656458412465e-323"},  // ...2465|44
      {1e-320, "0.999988867182683e-320"},  // 9.99988867182683005e-321, subnormal
      // The largest subnormal, 2.2250738585072008890..., rounds up to the
      // digits of the smallest normal, 2.2250738585072013830...
      {0x0.fffffffffffffp-1022, "0.2225073858507201e-307"},
      {DBL_MIN, "0.2225073858507201e-307"},
      {1e-100, "0.1e-99"},
      {1e300, "0.1e301"},
      {DBL_MAX, "0.1797693134862316e309"},  // 1.7976931348623157081...e308
      {-DBL_MAX, "-0.1797693134862316e309"},
  });
}

TEST(DecimalFormTest, ReferenceEpsHasItsExactExpansion) {
  // 922 / 2^64 = 4.9981720151581754407743574120104312896728515625e-17.
  EXPECT_EQ(eps_digits(), "0000000000000000499817201515817544077435741201043128967285156250");
}

// Values across all magnitudes, and those where the rule is close: near
// powers of ten, and halves and near-halves of the 16th digit.
std::vector<double> probe_values(std::size_t random_count) {
  std::vector<double> values;
  std::mt19937_64 random(20240611);
  for (int p = -323; p <= 308; ++p) {
    // strtod gives the nearest double also where it reports an underflow.
    const double power = std::strtod(("1e" + std::to_string(p)).c_str(), nullptr);
    double below = power;
    double above = power;
    values.push_back(power);
    for (int step = 0; step < 3; ++step) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, DBL_MAX);
      values.push_back(below);
      values.push_back(above);
    }
  }
  // Doubles in [1e15, 2^50) with a fraction of 1/2 or 5/8: their remainder
  // behind the 16th digit is that fraction.
  std::uniform_int_distribution<std::uint64_t> whole(1'000'000'000'000'000ULL, (1ULL << 50) - 1);
  for (int i = 0; i < 2000; ++i) {
    const auto n = static_cast<double>(whole(random));
    values.push_back(n + 0.5);
    values.push_back(n + 0.625);
  }
  // Where decimal_form takes its 128-bit road, and across all bit patterns.
  std::uniform_int_distribution<int> binary_exponent(-45, 200);
  std::uniform_int_distribution<std::uint64_t> significand(0, (1ULL << 52) - 1);
  for (std::size_t i = 0; i < random_count; ++i) {
    const double unit = std::ldexp(1.0, binary_exponent(random));
    values.push_back(unit * (1.0 + std::ldexp(static_cast<double>(significand(random)), -52)));
  }
  for (std::size_t i = 0; i < random_count; ++i) {
    const std::uint64_t bits = random();
    const double x = std::bit_cast<double>(bits);
    if (std::isfinite(x)) values.push_back(x);
    const auto single = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32));
    if (std::isfinite(single)) values.push_back(static_cast<double>(single));
  }
  return values;
}

TEST(DecimalFormTest, AgreesWithExactDecimalReference) {
  int failures = 0;
  for (const double x : probe_values(20000)) {
    const std::string expected = reference_form(x);
    const std::string got = shown(decimal_form(x));
    if (got != expected && ++failures <= 10) {
      ADD_FAILURE() << std::hexfloat << x << ": expected " << expected << ", got " << got;
    }
  }
  EXPECT_EQ(failures, 0);
}

// decimal_form takes 128-bit arithmetic where the scaled value fits (points
// from about -6 to 54) and the big integers elsewhere; both are exact, so
// they must give the same form everywhere.
TEST(DecimalFormTest, BigIntegerRoadAgreesWithFastRoad) {
  std::mt19937_64 random(7001);
  std::uniform_int_distribution<int> binary_exponent(-45, 200);
  std::uniform_int_distribution<std::uint64_t> significand(0, (1ULL << 52) - 1);
  std::vector<double> values;
  // Mostly where the fast road is taken, and all magnitudes besides.
  for (int i = 0; i < 200000; ++i) {
    const double unit = std::ldexp(1.0, binary_exponent(random));
    values.push_back(unit * (1.0 + std::ldexp(static_cast<double>(significand(random)), -52)));
  }
  for (int i = 0; i < 50000; ++i) {
    const double x = std::bit_cast<double>(random());
    if (std::isfinite(x)) values.push_back(i % 2 == 0 ? x : -x);
  }
  for (int i = 0; i < 100000; ++i) {
    const auto x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(x)) values.push_back(static_cast<double>(x));
  }
  int failures = 0;
  for (const double x : values) {
    const DecimalForm fast = decimal_form(x);
    const DecimalForm big = form_of(big_digits(x));
    if (!same_form(fast, big) && ++failures <= 10) {
      ADD_FAILURE() << std::hexfloat << x << ": fast " << shown(fast) << ", big " << shown(big);
    }
  }
  EXPECT_EQ(failures, 0);
}

struct RoundCase {
  const char* digits;
  int point;
  bool negative;
  int m;
  const char* rounded;
};

TEST(RoundDigitsTest, RoundsOnTheDecimalDigits) {
  const RoundCase cases[] = {
      {"125", 1, false, 2, "0.13e1"},  // a half goes away from zero
      {"125", 1, true, 2, "-0.13e1"},
      {"1249", 1, false, 2, "0.12e1"},
      {"126", 1, false, 2, "0.13e1"},
      {"1995", 4, false, 3, "0.2e4"},   // the carry leaves 200: zeros dropped
      {"1204", 3, false, 3, "0.12e3"},  // cut to 120: zero dropped
      {"999", 2, false, 2, "0.1e3"},    // all nines: 1 one place up
      {"9999999999999999", 0, true, 7, "-0.1e1"},
      {"5", 0, false, 0, "0.1e1"},  // m = 0, d1 >= 5: 1 one place up
      {"51", -3, true, 0, "-0.1e-2"},
      {"49", 2, false, 0, "0.0e0"},        // m = 0, d1 < 5: the value zero
      {"49", 2, true, 0, "-0.0e0"},        // ... with its sign flag kept
      {"123", -2, false, -1, "0.123e-2"},  // m < 0: unchanged
      {"123", 5, false, 3, "0.123e5"},     // n = m: unchanged
      {"123", 5, false, 10, "0.123e5"},    // n < m: unchanged
      {"1234567895", 5, false, 9, "0.12345679e5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.digits << " point " << c.point << " to " << c.m);
    EXPECT_EQ(shown(round_digits(make_form(c.digits, c.point, c.negative), c.m)), c.rounded);
  }
}

TEST(RoundDigitsTest, RoundsTheSixteenDigitFormSoValueIsRoundedTwice) {
  // 12345.678949999999531... has the 16 digits 1234567895; to nine digits
  // that gives 12345.679, where the exact value would give 12345.6789.
  EXPECT_EQ(shown(round_digits(decimal_form(12345.67895), 9)), "0.12345679e5");
}

}  // namespace
}  // namespace tarnweld
