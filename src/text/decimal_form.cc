#include "text/decimal_form.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tarnweld {
namespace {

__extension__ typedef unsigned __int128 u128;

// eps = kEpsNumerator * 2^-64.
constexpr std::uint64_t kEpsNumerator = 922;
constexpr std::uint64_t kTen16 = 10'000'000'000'000'000ULL;

constexpr auto kPowersOfTen = powers_of<u128, 39>(10);
constexpr auto kPowersOfFive = powers_of<u128, 39>(5);

constexpr u128 pow10_128(int n) { return kPowersOfTen[static_cast<std::size_t>(n)]; }

// With X the scaled value a * 2^64 * 10^(16 - k), the point test
// a / 10^k < 1 - eps reads X < 10^16 * (2^64 - 922), and the digits are
// N = floor((X + 922 * 10^16) / 2^64). X may be taken cut to a whole number:
// the bound is whole and the division is by a whole number.
constexpr u128 kPointBound = static_cast<u128>(kTen16) *
                             ((static_cast<u128>(1) << 64) - kEpsNumerator);
constexpr u128 kEpsScaled = static_cast<u128>(kEpsNumerator) * kTen16;

// Whole numbers below 2^53 (below 10^16) take the short road.
constexpr int kWholeBits = 53;

// The largest power of ten whose product with a 53-bit significand stays
// within 128 bits.
constexpr int kMaxFastPow10 = 22;
static_assert(kMaxShortPlaces <= kMaxFastPow10);

// The powers of ten that are doubles exactly.
constexpr std::array<double, 23> kExactPowersOfTen = [] {
  std::array<double, 23> powers{};
  double power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

struct Binary {
  std::uint64_t significand;  // a = significand * 2^exponent
  int exponent;
};

Binary decompose(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | (1ULL << 52), biased - 1075};
}

int bit_width_128(u128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                     : std::bit_width(static_cast<std::uint64_t>(v)));
}

// A first point to try, never above the true one: a value of `bits` binary
// digits is at least 10^floor((bits - 1) * log10(2)), so the point is at
// least one more. log10(2) is taken a little low (78913 / 2^18); below zero
// that can make the estimate one too high, so it is lowered by one there.
int first_point_guess(const Binary& b) {
  const int bits = b.exponent + static_cast<int>(std::bit_width(b.significand));
  const int guess = (((bits - 1) * 78913) >> 18) + 1;
  return bits >= 1 ? guess : guess - 1;
}

// The form of the 16 digits of n (10^15 <= n < 10^16), trailing zeros
// dropped.
DecimalForm form_from_digits(std::uint64_t n, int point, bool negative) {
  DecimalForm form;
  form.negative = negative;
  form.point = point;
  form.count = kFormDigits - drop_trailing_zeros(n);
  put_decimal_digits(form.digits.data(), n, form.count);
  return form;
}

// floor(a * 2^64 * 10^(16 - k)) in 128 bits, or false where it does not fit.
bool scaled_fast(const Binary& b, int k, u128& scaled) {
  const int shift = b.exponent + 64;
  const int ten_power = 16 - k;
  if (ten_power >= 0) {
    if (ten_power > kMaxFastPow10) return false;
    const u128 product = static_cast<u128>(b.significand) * pow10_128(ten_power);
    if (shift >= 0) {
      if (bit_width_128(product) + shift > 127) return false;
      scaled = product << shift;
    } else {
      scaled = -shift >= 128 ? 0 : product >> -shift;
    }
    return true;
  }
  if (ten_power < -38 || shift < 0 ||
      static_cast<int>(std::bit_width(b.significand)) + shift > 127) {
    return false;
  }
  scaled = (static_cast<u128>(b.significand) << shift) / pow10_128(-ten_power);
  return true;
}

// A small unsigned big integer, little-endian 32-bit limbs.
struct BigUint {
  std::vector<std::uint32_t> limbs;
};

void trim(BigUint& v) {
  while (!v.limbs.empty() && v.limbs.back() == 0) v.limbs.pop_back();
}

BigUint big_from(u128 value) {
  BigUint v;
  while (value != 0) {
    v.limbs.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
  return v;
}

void big_mul_small(BigUint& v, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : v.limbs) {
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) v.limbs.push_back(static_cast<std::uint32_t>(carry));
}

void big_mul_pow10(BigUint& v, int n) {
  for (; n >= 9; n -= 9) big_mul_small(v, 1'000'000'000U);
  std::uint32_t rest = 1;
  for (; n > 0; --n) rest *= 10;
  big_mul_small(v, rest);
}

void big_shift_left(BigUint& v, int bits) {
  if (v.limbs.empty() || bits == 0) return;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  v.limbs.insert(v.limbs.begin(), whole, 0U);
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::size_t i = whole; i < v.limbs.size(); ++i) {
      const std::uint32_t limb = v.limbs[i];
      v.limbs[i] = (limb << part) | carry;
      carry = limb >> (32 - part);
    }
    if (carry != 0) v.limbs.push_back(carry);
  }
}

int big_compare(const BigUint& a, const BigUint& b) {
  if (a.limbs.size() != b.limbs.size()) {
    return a.limbs.size() < b.limbs.size() ? -1 : 1;
  }
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

void big_add(BigUint& a, const BigUint& b) {
  if (a.limbs.size() < b.limbs.size()) a.limbs.resize(b.limbs.size(), 0U);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    const std::uint64_t sum =
        a.limbs[i] + carry + (i < b.limbs.size() ? b.limbs[i] : 0U);
    a.limbs[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) a.limbs.push_back(static_cast<std::uint32_t>(carry));
}

// a -= b, for a >= b.
void big_subtract(BigUint& a, const BigUint& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    std::int64_t difference = static_cast<std::int64_t>(a.limbs[i]) - borrow -
                              (i < b.limbs.size() ? b.limbs[i] : 0);
    borrow = difference < 0 ? 1 : 0;
    if (difference < 0) difference += (1LL << 32);
    a.limbs[i] = static_cast<std::uint32_t>(difference);
  }
  trim(a);
}

// The scaled value as the fraction A / B of whole numbers:
// a * 2^64 * 10^(16 - k) = A / B.
struct ScaledFraction {
  BigUint numerator;
  BigUint denominator;
};

ScaledFraction scaled_big(const Binary& b, int k) {
  const int shift = b.exponent + 64;
  const int ten_power = 16 - k;
  ScaledFraction f{big_from(b.significand), big_from(1)};
  if (shift >= 0) {
    big_shift_left(f.numerator, shift);
  } else {
    big_shift_left(f.denominator, -shift);
  }
  if (ten_power >= 0) {
    big_mul_pow10(f.numerator, ten_power);
  } else {
    big_mul_pow10(f.denominator, -ten_power);
  }
  return f;
}

bool below_point_bound(const ScaledFraction& f) {
  BigUint bound = f.denominator;
  BigUint limit = big_from(kPointBound);
  // A < bound * B, with bound = 10^16 * (2^64 - 922) as a big number.
  BigUint product;
  product.limbs.assign(bound.limbs.size() + limit.limbs.size(), 0U);
  for (std::size_t i = 0; i < bound.limbs.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < limit.limbs.size(); ++j) {
      const std::uint64_t cell = static_cast<std::uint64_t>(bound.limbs[i]) * limit.limbs[j] +
                                 product.limbs[i + j] + carry;
      product.limbs[i + j] = static_cast<std::uint32_t>(cell);
      carry = cell >> 32;
    }
    product.limbs[i + limit.limbs.size()] = static_cast<std::uint32_t>(carry);
  }
  trim(product);
  return big_compare(f.numerator, product) < 0;
}

}  // namespace

bool short_decimal(double x, ShortDecimal& value) {
  // |x| = odd * 2^shift, odd an odd whole number (or x is zero).
  const Binary b = decompose(x);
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
  const u128 units = static_cast<u128>(odd) * kPowersOfFive[static_cast<std::size_t>(places)];
  if (units >= kTen16) return false;
  value = {static_cast<std::uint64_t>(units), places, x < 0};
  return true;
}

DecimalDigits decimal_digits(double x) {
  if (ShortDecimal exact; short_decimal(x, exact)) {
    // A value of 16 digits or fewer is its own digits: y = d / 10^k is at
    // most 1 - 10^-16, below 1 - eps, and eps * 10^16 adds less than one
    // unit.
    if (exact.units == 0) return DecimalDigits{};
    const int length = decimal_digit_count(exact.units);
    return {exact.units * static_cast<std::uint64_t>(pow10_128(kFormDigits - length)),
            length - exact.places, exact.negative};
  }
  return decimal_digits_scaled(x);
}

DecimalDigits decimal_digits_scaled(double x) {
  if (x == 0) return DecimalDigits{};
  const Binary b = decompose(x);
  u128 scaled = 0;
  int k = first_point_guess(b);
  // A value of at least 10^k has a / 10^k >= 1 > 1 - eps, so its point lies
  // higher: one trial fewer. The comparison is exact, as 10^0 to 10^22 are
  // doubles.
  if (k >= 0 && k < static_cast<int>(kExactPowersOfTen.size()) &&
      std::fabs(x) >= kExactPowersOfTen[static_cast<std::size_t>(k)]) {
    ++k;
  }
  for (;; ++k) {
    if (!scaled_fast(b, k, scaled)) return detail::decimal_digits_big(x);
    if (scaled < kPointBound) break;
  }
  return {static_cast<std::uint64_t>((scaled + kEpsScaled) >> 64), k, x < 0};
}

DecimalForm form_of(const DecimalDigits& digits) {
  if (digits.n == 0) return DecimalForm{};
  return form_from_digits(digits.n, digits.point, digits.negative);
}

DecimalForm decimal_form(double x) { return form_of(decimal_digits(x)); }

DecimalForm decimal_form(float x) { return decimal_form(static_cast<double>(x)); }

namespace detail {

DecimalDigits decimal_digits_big(double x) {
  if (x == 0) return DecimalDigits{};
  const Binary b = decompose(x);
  int k = first_point_guess(b);
  ScaledFraction f = scaled_big(b, k);
  while (!below_point_bound(f)) f = scaled_big(b, ++k);
  // N = floor((A + 922 * 10^16 * B) / (B * 2^64)); N < 10^16 < 2^54.
  BigUint remainder = f.denominator;
  big_mul_small(remainder, static_cast<std::uint32_t>(kEpsNumerator));
  big_mul_pow10(remainder, 16);
  big_add(remainder, f.numerator);
  BigUint divisor = f.denominator;
  big_shift_left(divisor, 64);
  std::uint64_t n = 0;
  for (int bit = 54; bit >= 0; --bit) {
    BigUint step = divisor;
    big_shift_left(step, bit);
    if (big_compare(remainder, step) >= 0) {
      big_subtract(remainder, step);
      n |= 1ULL << bit;
    }
  }
  return {n, k, x < 0};
}

DecimalForm decimal_form_big(double x) { return form_of(decimal_digits_big(x)); }

}  // namespace detail

DecimalForm round_digits(DecimalForm form, int m) {
  if (form.count <= m || m < 0) return form;
  const bool up = form.digits[static_cast<std::size_t>(m)] >= '5';
  form.count = m;
  if (up) {
    int i = m - 1;
    while (i >= 0 && form.digits[static_cast<std::size_t>(i)] == '9') --i;
    if (i < 0) {  // all nines, or no digit kept: one place up
      form.digits[0] = '1';
      form.count = 1;
      ++form.point;
      return form;
    }
    ++form.digits[static_cast<std::size_t>(i)];
    form.count = i + 1;  // the nines behind it became zeros
    return form;
  }
  if (m == 0) {
    form.digits[0] = '0';
    form.count = 1;
    form.point = 0;
    return form;
  }
  while (form.count > 1 && form.digits[static_cast<std::size_t>(form.count - 1)] == '0') {
    --form.count;
  }
  return form;
}

}  // namespace tarnweld
