#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "support/expect_texts.h"

namespace tarnweld {
namespace {

using support::expect_texts;

constexpr auto number_text_of = [](auto value) { return number_text(value); };

TEST(NumberTextTest, SinglesInFreeFormat) {
  expect_texts<float, number_text_of>({
      {12.0f, " 12"},
      {17234.0f, " 17234"},
      {0.0f, " 0"},
      {-3.25f, "-3.25"},
      {0.5f, " .5"},
      {0.15f, " .15"},  // 0.1500000059604644775..., rounded to seven digits
      {2.0f / 3.0f, " .6666667"},
      {1234567.0f, " 1234567"},
      {10'000'000.0f, " 1E+07"},
      {12'345'678.0f, " 1.234568E+07"},
      {0.0000001f, " .0000001"},
      {0.00000001f, " 1E-08"},
      {0.01234567f, " 1.234567E-02"},
  });
}

TEST(NumberTextTest, DoublesInFreeFormat) {
  expect_texts<double, number_text_of>({
      {2.0 / 3.0, " .6666666666666666"},
      {10'000'000.0, " 10000000"},
      {1e16, " 1D+16"},
      {100.0 + 13.0 + 40.0 / 100.0, " 113.4"},
      {109.55, " 109.55"},
      {266.65, " 266.65"},
      {std::nextafter(266.65, 0.0), " 266.6499999999999"},
      {362.0, " 362"},
  });
}

TEST(NumberTextTest, SingleIsRoundedToSevenDigits) {
  expect_texts<float, number_text_of>({
      {0.1f, " .1"},  // 0.100000001490116...
      {9'999'999.0f, " 9999999"},
      // 16777215 has eight digits: rounded at the eighth it
      // needs a ninth position, so it goes to exponent form.
      {16'777'215.0f, " 1.677722E+07"},
  });
}

TEST(NumberTextTest, FixedFormUpToTheDigitCount) {
  expect_texts<double, number_text_of>({
      {1e15, " 1000000000000000"},  // point 16: still fixed
      // 1e-16 is stored as 9.99999999999999979e-17, whose 16-digit form is 1
      // at point -15: sixteen places, still fixed.
      {1e-16, " .0000000000000001"},
      {1e-17, " 1D-17"},
      {0.0001, " .0001"},
      {123456789012345680.0, " 1.234567890123457D+17"},
  });
}

TEST(NumberTextTest, ExponentTakesThreeDigitsFrom100) {
  expect_texts<double, number_text_of>({
      {1e-100, " 1D-100"},
      {1e100, " 1D+100"},
      {-1e300, "-1D+300"},
      {DBL_MAX, " 1.797693134862316D+308"},
      {std::numeric_limits<double>::denorm_min(), " 4.940656458412465D-324"},
  });
}

TEST(NumberTextTest, NegativeValuesAndNegativeExponents) {
  expect_texts<float, number_text_of>({
      {-0.5f, "-.5"},
      {-1.234567e-5f, "-1.234567E-05"},  // 0.0000123456702567...
      {-10'000'000.0f, "-1E+07"},
  });
  expect_texts<double, number_text_of>({
      {-0.5, "-.5"},
      {-1.5e-20, "-1.5D-20"},
      {-109.55, "-109.55"},
  });
}

TEST(NumberTextTest, ZeroOfEitherSignIsBlankAndZero) {
  EXPECT_EQ(number_text(0.0f), " 0");
  EXPECT_EQ(number_text(-0.0f), " 0");
  EXPECT_EQ(number_text(0.0), " 0");
  EXPECT_EQ(number_text(-0.0), " 0");
}

}  // namespace
}  // namespace tarnweld
