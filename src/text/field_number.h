// A number as a number field shows it: the value's 16-digit decimal form
// (decimal_form.h) rounded to the field's places, a half going away from
// zero, as round_digits rounds a digit string. It is held as a whole number
// and a power of ten; the field's layout (blanks, sign, "%", point) is
// fill_template's. This is the one way from a value to a field's digits.
//
//   |shown| = units * 10^scale, units < 10^16
//
// scale is -places, or higher when the 16 digits end before the field's
// last place (the places behind them are zeros). A value shown as zero has
// units 0; `negative` is set for a value below zero, also when it is shown
// as zero, and never for a zero of either sign.
//
// Examples: 12.25 to 1 place is 123 * 10^-1; 16384.5 to 4 places is
// 163845000 * 10^-4; 1e300 to 4 places is 10^15 * 10^285; -0.00004 to 4
// places is 0, negative.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "text/decimal_form.h"
#include "text/decimal_types.h"
#include "text/powers_of_ten.h"

namespace tarnweld {

struct FieldNumber {
  std::uint64_t units = 0;
  int scale = 0;
  bool negative = false;
};

// The 16 digits rounded to `places` in whole numbers: right for every value.
[[nodiscard]] FieldNumber field_number_of_digits(const DecimalDigits& digits, int places);

namespace detail {

// m * 2^-j rounded to `places`, a half going up, in whole numbers: m *
// 10^places < 2^48 (m < 2^24, places <= 7); half of 2^j added, then cut.
[[nodiscard]] inline FieldNumber few_bits_rounded(std::uint64_t m, int j, int places,
                                                  bool negative) {
  if (j == 0) return {m * power_of_ten(places), -places, negative};  // whole
  if (j >= 64) return {0, -places, negative};  // below 2^-40: zero at 7 places
  return {(m * power_of_ten(places) + (1ULL << (j - 1))) >> j, -places, negative};
}

}  // namespace detail

// x rounded to `places` (0 to 24) as a number field shows it. Precondition:
// x is finite. A single is rounded as its exact widening to a double.
// (Defined here, to be inlined: every number field of every record comes
// this way.)
//
// A value of at most 24 significant bits below 2^24 (a single of that size,
// a grid value in 1/256) is rounded once, in whole numbers, to at most 7
// places: it needs no 16 digits made first, which are most of a number
// field's work otherwise. It is exact: with |x| = m /
// 2^j, m < 2^24, the point k of the 16 digits is at most 8, and a halfway
// point h of the field lies either among them (k + places <= 15), so the 16
// digits of an x at or above h are not below h, or above x by at least 1 /
// (2 * 10^places * 2^j), which is more than the 0.49982 units of the 16th
// digit (10^(k - 16)) that rounding to 16 digits can add when 10^(15 -
// places) * 0.5 >= 2^24, as places <= 7 gives. So the field shows x rounded
// once. field_number_test.cc holds every road to the digit string.
inline constexpr int kFewBitsPlaces = 7;

[[nodiscard]] inline FieldNumber field_number(double x, int places) {
  // First the values in whole 256ths below 2^24 of them (the grid values,
  // the whole numbers below 65536): their 256ths, multiplied up to the
  // places, a half added and cut, which skips the bits' analysis below.
  constexpr double kFractionUnit = 256;
  constexpr double kTwo24 = 16'777'216.0;
  if (const double in_256ths = std::fabs(x) * kFractionUnit;
      places <= kFewBitsPlaces && in_256ths < kTwo24) {
    const auto k = static_cast<std::uint32_t>(in_256ths);
    if (static_cast<double>(k) == in_256ths) {
      return {(k * power_of_ten(places) + 128) >> 8, -places, x < 0};
    }
  }
  // Then by the bits: a normal double of at most 24 significant bits has
  // its fraction's 29 low bits zero, and |x| = m * 2^-j with its 24-bit
  // significand m.
  constexpr std::uint64_t kLowBits = (1ULL << 29) - 1;  // the fraction's bits past 24
  constexpr std::uint64_t kFraction = (1ULL << 52) - 1;
  constexpr int kBelowTwo24 = 1023 + 24;  // biased exponents of 1 to 2^24
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (places <= kFewBitsPlaces) {
    if ((bits & ~(1ULL << 63)) == 0) return {0, -places, false};  // zero, of either sign
    if ((bits & kLowBits) == 0 && biased >= 1 && biased < kBelowTwo24) {
      const std::uint64_t m = ((bits & kFraction) | (1ULL << 52)) >> 29;
      return detail::few_bits_rounded(m, kBelowTwo24 - 1 - biased, places, x < 0);
    }
  }
  return field_number_of_digits(decimal_digits(x), places);
}

[[nodiscard]] inline FieldNumber field_number(float x, int places) {
  // A normal single below 2^24 is |x| = m * 2^-j with its 24-bit
  // significand m, read from its own bits, with no widening tested as a
  // double first.
  constexpr std::uint32_t kFraction = (1U << 23) - 1;
  constexpr int kBelowTwo24 = 127 + 24;  // biased exponents of 1 to 2^24
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const auto biased = static_cast<int>((bits >> 23) & 0xFF);
  if (places <= kFewBitsPlaces) {
    if ((bits & ~(1U << 31)) == 0) return {0, -places, false};  // zero, of either sign
    if (biased >= 1 && biased < kBelowTwo24) {
      const std::uint64_t m = (bits & kFraction) | (1U << 23);
      return detail::few_bits_rounded(m, kBelowTwo24 - 1 - biased, places, x < 0);
    }
  }
  return field_number(static_cast<double>(x), places);
}

namespace detail {
// The rule as written: the 16-digit form's digit string rounded with
// round_digits. What the roads of field_number must agree with.
[[nodiscard]] FieldNumber field_number_by_digits(double x, int places);
}  // namespace detail

}  // namespace tarnweld
