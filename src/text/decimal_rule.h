// The rule of the 16-digit decimal form in whole numbers, shared by the two
// roads that scale a value (scaled_digits.h, big_digits.h).
//
// With a = significand * 2^exponent and X the scaled value
// a * 2^64 * 10^(16 - k), the point test a / 10^k < 1 - eps reads
// X < 10^16 * (2^64 - 922) = kPointBound, and the digits are
// N = floor((X + 922 * 10^16) / 2^64). X may be taken cut to a whole number:
// the bound is whole and the division is by a whole number.
// Example: a = 0.5 at k = 0 gives X = 2^63 * 10^16, below the bound, and
// N = 5 * 10^15: the digits "5", point 0.
#pragma once

#include <bit>
#include <cstdint>

#include "text/powers_of_ten.h"

namespace tarnweld {

// eps = kEpsNumerator * 2^-64.
inline constexpr std::uint64_t kEpsNumerator = 922;
inline constexpr std::uint64_t kTen16 = power_of_ten(16);
inline constexpr u128 kPointBound =
    static_cast<u128>(kTen16) * ((static_cast<u128>(1) << 64) - kEpsNumerator);
inline constexpr u128 kEpsScaled = static_cast<u128>(kEpsNumerator) * kTen16;

// A finite double's magnitude as significand * 2^exponent.
struct BinaryValue {
  std::uint64_t significand;
  int exponent;
};

[[nodiscard]] inline BinaryValue binary_value(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | (1ULL << 52), biased - 1075};
}

// A first point to try, never above the true one: a value of `bits` binary
// digits is at least 10^floor((bits - 1) * log10(2)), so the point is at
// least one more. log10(2) is taken a little low (78913 / 2^18); below zero
// that can make the estimate one too high, so it is lowered by one there.
[[nodiscard]] inline int first_point_guess(const BinaryValue& b) {
  const int bits = b.exponent + static_cast<int>(std::bit_width(b.significand));
  const int guess = (((bits - 1) * 78913) >> 18) + 1;
  return bits >= 1 ? guess : guess - 1;
}

}  // namespace tarnweld
