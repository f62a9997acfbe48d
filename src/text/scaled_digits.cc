#include "text/scaled_digits.h"

#include <bit>
#include <cmath>

#include "text/decimal_rule.h"
#include "text/powers_of_ten.h"

namespace tarnweld {
namespace {

// The largest power of ten whose product with a 53-bit significand stays
// within 128 bits.
constexpr int kMaxFastPow10 = 22;

int bit_width_128(u128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                    : std::bit_width(static_cast<std::uint64_t>(v)));
}

// floor(a * 2^64 * 10^(16 - k)) in 128 bits, or false where it does not fit.
bool scaled_value(const BinaryValue& b, int k, u128& scaled) {
  const int shift = b.exponent + 64;
  const int ten_power = 16 - k;
  if (ten_power >= 0) {
    if (ten_power > kMaxFastPow10) return false;
    const u128 product = static_cast<u128>(b.significand) * power_of_ten_128(ten_power);
    if (shift >= 0) {
      if (bit_width_128(product) + shift > 127) return false;
      scaled = product << shift;
    } else {
      scaled = -shift >= 128 ? 0 : product >> -shift;
    }
    return true;
  }
  if (ten_power < -kLargestPowerOfTen || shift < 0 ||
      static_cast<int>(std::bit_width(b.significand)) + shift > 127) {
    return false;
  }
  scaled = (static_cast<u128>(b.significand) << shift) / power_of_ten_128(-ten_power);
  return true;
}

}  // namespace

DecimalDigits scaled_digits(double x) {
  const BinaryValue b = binary_value(x);
  u128 scaled = 0;
  int k = first_point_guess(b);
  // A value of at least 10^k has a / 10^k >= 1 > 1 - eps, so its point lies
  // higher: one trial fewer. The comparison is exact: 10^0 to 10^19 are
  // doubles, and so are their conversions.
  if (k >= 0 && k <= kLargestPowerOfTen64 && std::fabs(x) >= static_cast<double>(power_of_ten(k))) {
    ++k;
  }
  for (;; ++k) {
    if (!scaled_value(b, k, scaled)) return DecimalDigits{};
    if (scaled < kPointBound) break;
  }
  return {static_cast<std::uint64_t>((scaled + kEpsScaled) >> 64), k, x < 0};
}

}  // namespace tarnweld
