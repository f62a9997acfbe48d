// The short road of the decimal form: a value whose exact decimal expansion
// is short, |x| = units * 10^-places exactly with units below 10^16, is its
// own 16-digit form, so every rounding of its digits is a rounding of the
// value itself and no scaling is needed.
//
// Example: 16384.5 is 163845 units of 10^-1; its digits are
// 1638450000000000 with the point at 5.
#pragma once

#include <cstdint>

#include "text/decimal_form.h"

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
// sign, is 0 units.
[[nodiscard]] bool short_decimal(double x, ShortDecimal& value);

// The 16 digits of a short decimal: its units followed by zeros.
[[nodiscard]] DecimalDigits short_digits(const ShortDecimal& value);

}  // namespace tarnweld
