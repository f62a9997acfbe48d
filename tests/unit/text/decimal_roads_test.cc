// The pieces the decimal form is built from: the table of powers of ten, the
// big integers and the 128-bit road's reach. (decimal_form_test.cc checks
// that the roads give the same form.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "text/big_integer.h"
#include "text/powers_of_ten.h"
#include "text/scaled_digits.h"

namespace tarnweld {
namespace {

TEST(PowersOfTenTest, TableEndsAreExact) {
  EXPECT_EQ(power_of_ten(0), 1U);
  EXPECT_EQ(power_of_ten(19), 10'000'000'000'000'000'000ULL);  // the last in 64 bits
  // 10^38 = 0x4B3B4CA85A86C47A098A224000000000
  const u128 ten38 = (static_cast<u128>(0x4B3B4CA85A86C47AULL) << 64) | 0x098A224000000000ULL;
  EXPECT_TRUE(power_of_ten_128(38) == ten38);
  EXPECT_TRUE(power_of_ten_128(20) == static_cast<u128>(power_of_ten(19)) * 10);
}

TEST(PowersOfTenTest, PowersOfFiveAreTenOverTwo) {
  EXPECT_TRUE(power_of_five(0) == 1);
  EXPECT_TRUE(power_of_five(8) == 390'625);
  EXPECT_TRUE(power_of_five(22) == 2'384'185'791'015'625ULL);  // the short road's last
}

std::vector<std::uint32_t> limbs(std::initializer_list<std::uint32_t> values) { return values; }

TEST(BigIntegerTest, MultiplyCarriesIntoANewLimb) {
  BigInteger v = big_integer(0xFFFF'FFFFU);
  multiply(v, 16);
  EXPECT_EQ(v.limbs, limbs({0xFFFF'FFF0U, 0xFU}));
  multiply_by_power_of_ten(v, 20);  // 68719476720 * 10^20, across two steps of 10^9
  EXPECT_TRUE(v.limbs ==
              big_integer(static_cast<u128>(68'719'476'720ULL) * power_of_ten_128(20)).limbs);
}

TEST(BigIntegerTest, ShiftMovesWholeLimbsAndBits) {
  BigInteger v = big_integer(3);
  shift_left(v, 65);  // two whole limbs and one bit
  EXPECT_EQ(v.limbs, limbs({0, 0, 6}));
  shift_left(v, 31);  // the top bit of 6 << 31 carries into a new limb
  EXPECT_EQ(v.limbs, limbs({0, 0, 0, 3}));
}

TEST(BigIntegerTest, AddAndSubtractBorrowAcrossLimbs) {
  BigInteger a = big_integer(static_cast<u128>(1) << 64);
  subtract(a, big_integer(1));
  EXPECT_EQ(a.limbs, limbs({0xFFFF'FFFFU, 0xFFFF'FFFFU}));
  add(a, big_integer(1));
  EXPECT_EQ(a.limbs, limbs({0, 0, 1}));
  subtract(a, a);
  EXPECT_TRUE(a.limbs.empty());  // zero has no limb
}

TEST(BigIntegerTest, ProductAndCompare) {
  const BigInteger p = product(big_integer(power_of_ten(19)), big_integer(power_of_ten(19)));
  EXPECT_TRUE(p.limbs == big_integer(power_of_ten_128(38)).limbs);
  EXPECT_EQ(compare(p, big_integer(power_of_ten_128(38))), 0);
  EXPECT_EQ(compare(big_integer(1), p), -1);  // fewer limbs
  EXPECT_EQ(compare(big_integer(5), big_integer(4)), 1);
}

// The 128-bit road answers for the magnitudes the run meets and leaves the
// extremes to the big integers.
TEST(ScaledDigitsTest, AnswersInTheMiddleAndDeclinesAtTheExtremes) {
  DecimalDigits digits = scaled_digits(0.1);
  EXPECT_EQ(digits.n, 1'000'000'000'000'000U);
  EXPECT_EQ(digits.point, 0);
  digits = scaled_digits(-16384.123);
  EXPECT_EQ(digits.n, 1'638'412'300'000'000U);
  EXPECT_EQ(digits.point, 5);
  EXPECT_TRUE(digits.negative);
  EXPECT_EQ(scaled_digits(1e300).n, 0U);  // no answer
  EXPECT_EQ(scaled_digits(std::numeric_limits<double>::denorm_min()).n, 0U);
}

}  // namespace
}  // namespace tarnweld
