// The short road of the decimal form: a value whose exact decimal expansion
// is short, |x| = units * 10^-places exactly with units below 10^16, is its
// own 16-digit form, so every rounding of its digits is a rounding of the
// value itself and no scaling is needed.
//
// Example: 16384.5 is 163845 units of 10^-1; its digits are
// 1638450000000000 with the point at 5.
#pragma once

#include <bit>
#include <cstdint>

#include "text/decimal_digits.h"
#include "text/decimal_rule.h"
#include "text/decimal_types.h"

namespace tarnweld {

inline constexpr int kMaxShortPlaces = 22;

struct ShortDecimal {
  std::uint64_t units = 0;
  int places = 0;         // 0 to kMaxShortPlaces
  bool negative = false;  // x < 0; never set for zero
};

// Gives true and the value for a whole number below 2^53 (places 0) and for
// a value of few binary places, m * 2^-p = m * 5^p / 10^p with p at most
// kMaxShortPlaces (grid values, multiples of 1/256, are such values), when
// units stays below 10^16; false for every other value. Zero, of either
// sign, is 0 units. (Defined here, to be inlined: the number fields of
// every record take this road.)
[[nodiscard]] inline bool short_decimal(double x, ShortDecimal& value) {
  constexpr int kWholeBits = 53;  // whole numbers below 2^53 (below 10^16) are short
  // |x| = odd * 2^shift, odd an odd whole number (or x is zero).
  const BinaryValue b = binary_value(x);
  if (b.significand == 0) {  // zero, of either sign
    value = ShortDecimal{};
    return true;
  }
  const int zeros = std::countr_zero(b.significand);
  const std::uint64_t odd = b.significand >> zeros;
  const int shift = b.exponent + zeros;
  if (shift >= 0) {  // a whole number; below 2^53 it is short
    if (shift + static_cast<int>(std::bit_width(odd)) > kWholeBits) return false;
    value = {odd << shift, 0, x < 0};
    return true;
  }
  // A value with few binary places has a short exact decimal expansion:
  // odd * 2^-p = odd * 5^p / 10^p.
  const int places = -shift;
  if (places > kMaxShortPlaces) return false;
  const u128 units = static_cast<u128>(odd) * power_of_five(places);
  if (units >= kTen16) return false;
  value = {static_cast<std::uint64_t>(units), places, x < 0};
  return true;
}

// The 16 digits of a short decimal: its units followed by zeros.
[[nodiscard]] inline DecimalDigits short_digits(const ShortDecimal& value) {
  // A value of 16 digits or fewer is its own digits: y = d / 10^k is at
  // most 1 - 10^-16, below 1 - eps, and eps * 10^16 adds less than one
  // unit.
  if (value.units == 0) return DecimalDigits{};
  const int length = decimal_digit_count(value.units);
  return {value.units * power_of_ten(kFormDigits - length), length - value.places, value.negative};
}

}  // namespace tarnweld
