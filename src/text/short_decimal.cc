#include "text/short_decimal.h"

#include <bit>

#include "text/decimal_digits.h"
#include "text/decimal_rule.h"

namespace tarnweld {
namespace {

// Whole numbers below 2^53 (below 10^16) are short.
constexpr int kWholeBits = 53;

// odd * 5^p must fit in 128 bits: 5^22 < 2^52, odd < 2^53.
static_assert(kMaxShortPlaces <= 22);

}  // namespace

bool short_decimal(double x, ShortDecimal& value) {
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

DecimalDigits short_digits(const ShortDecimal& value) {
  // A value of 16 digits or fewer is its own digits: y = d / 10^k is at
  // most 1 - 10^-16, below 1 - eps, and eps * 10^16 adds less than one
  // unit.
  if (value.units == 0) return DecimalDigits{};
  const int length = decimal_digit_count(value.units);
  return {value.units * power_of_ten(kFormDigits - length), length - value.places,
          value.negative};
}

}  // namespace tarnweld
