#include "text/big_digits.h"

#include "text/big_integer.h"
#include "text/decimal_rule.h"

namespace tarnweld {
namespace {

// The scaled value as the fraction A / B of whole numbers:
// a * 2^64 * 10^(16 - k) = A / B.
struct ScaledFraction {
  BigInteger numerator;
  BigInteger denominator;
};

ScaledFraction scaled_fraction(const BinaryValue& b, int k) {
  const int shift = b.exponent + 64;
  const int ten_power = 16 - k;
  ScaledFraction f{big_integer(b.significand), big_integer(1)};
  if (shift >= 0) {
    shift_left(f.numerator, shift);
  } else {
    shift_left(f.denominator, -shift);
  }
  if (ten_power >= 0) {
    multiply_by_power_of_ten(f.numerator, ten_power);
  } else {
    multiply_by_power_of_ten(f.denominator, -ten_power);
  }
  return f;
}

// A < kPointBound * B.
bool below_point_bound(const ScaledFraction& f) {
  return compare(f.numerator, product(f.denominator, big_integer(kPointBound))) < 0;
}

}  // namespace

DecimalDigits big_digits(double x) {
  if (x == 0) return DecimalDigits{};
  const BinaryValue b = binary_value(x);
  int k = first_point_guess(b);
  ScaledFraction f = scaled_fraction(b, k);
  while (!below_point_bound(f)) f = scaled_fraction(b, ++k);
  // N = floor((A + 922 * 10^16 * B) / (B * 2^64)); N < 10^16 < 2^54, found
  // bit by bit.
  BigInteger remainder = f.denominator;
  multiply(remainder, static_cast<std::uint32_t>(kEpsNumerator));
  multiply_by_power_of_ten(remainder, 16);
  add(remainder, f.numerator);
  BigInteger divisor = f.denominator;
  shift_left(divisor, 64);
  std::uint64_t n = 0;
  for (int bit = 54; bit >= 0; --bit) {
    BigInteger step = divisor;
    shift_left(step, bit);
    if (compare(remainder, step) >= 0) {
      subtract(remainder, step);
      n |= 1ULL << bit;
    }
  }
  return {n, k, x < 0};
}

}  // namespace tarnweld
