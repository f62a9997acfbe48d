// The decimal form of a number: the ground of every number the run writes.
//
// decimal_form(x) gives x rounded to 16 significant digits the way the
// listing's numbers are rounded: with a = |x| and eps = 922 * 2^-64 (0.49982
// units of the 16th digit of a value between 0.1 and 1), the point k is the
// smallest whole number with a / 10^k < 1 - eps, y = a / 10^k, and the digits
// are N = floor((y + eps) * 10^16), written with 16 digits and trailing zeros
// dropped. Read the result as |x| ~= 0.d1 d2 ... dn * 10^k.
//
// Every decision is made exactly: in integers, 128-bit where the scaled
// value fits and a small big-integer otherwise, and by comparing the value
// with powers of ten that are doubles exactly.
//
// Example: the double nearest 109.55 is 109.549999999999997...; y + eps cut
// after 16 digits is 0.1095500000000000, so the digits are "10955", k = 3.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace tarnweld {

inline constexpr int kFormDigits = 16;

struct DecimalForm {
  bool negative = false;            // x < 0; a zero of either sign is not
  std::array<char, kFormDigits> digits{'0'};  // ASCII; first `count` used
  int count = 1;                    // 1 to 16; no trailing zero but for "0"
  int point = 0;                    // k; 0 for the value zero

  [[nodiscard]] std::string_view digit_string() const {
    return {digits.data(), static_cast<std::size_t>(count)};
  }
  [[nodiscard]] bool is_zero() const { return digits[0] == '0'; }
};

// The same rounding as a whole number: |x| ~= n * 10^(point - 16), with n of
// exactly 16 digits (10^15 <= n < 10^16), or n = 0 for the value zero. This
// is the form arithmetic on the digits starts from.
struct DecimalDigits {
  std::uint64_t n = 0;
  int point = 0;
  bool negative = false;  // x < 0; never set for zero
};

[[nodiscard]] DecimalDigits decimal_digits(double x);

// The same digits found by scaling x alone, right for every finite value:
// what decimal_digits does with a value that is no short decimal (below).
[[nodiscard]] DecimalDigits decimal_digits_scaled(double x);

// A value whose exact decimal expansion is short: |x| = units * 10^-places
// exactly, with units below 10^16. Such a value is its own 16-digit form, so
// every rounding of its digits is a rounding of the value itself.
inline constexpr int kMaxShortPlaces = 22;
struct ShortDecimal {
  std::uint64_t units = 0;
  int places = 0;         // 0 to kMaxShortPlaces
  bool negative = false;  // x < 0; never set for zero
};

// Gives true and the value for a whole number below 2^53 (places 0) and for
// a value of few binary places, m * 2^-p = m * 5^p / 10^p with p at most
// kMaxShortPlaces (grid values, multiples of 1/256, are such values), when
// units stays below 10^16; false for every other value. Example: 16384.5 is
// 163845 units of 10^-1.
[[nodiscard]] bool short_decimal(double x, ShortDecimal& value);

// The digit string of a DecimalDigits, trailing zeros dropped.
[[nodiscard]] DecimalForm form_of(const DecimalDigits& digits);

// The 16-digit decimal form of a finite value. A single is widened to a
// double first (exactly), so it gets 16 digits as well.
[[nodiscard]] DecimalForm decimal_form(double x);
[[nodiscard]] DecimalForm decimal_form(float x);

// The form rounded to m significant digits, a half (a digit 5 or more
// behind the kept ones) going away from zero. n <= m, or m < 0: unchanged.
// m = 0 gives "1" one place up when d1 >= 5, else the value zero (sign kept).
// Example: "1234567895" (k = 5) to 9 digits is "12345679", k = 5.
[[nodiscard]] DecimalForm round_digits(DecimalForm form, int m);

// Decimal digits of whole numbers, for the writers of number texts.

// base^0 to base^(N-1).
template <typename T, std::size_t N>
constexpr std::array<T, N> powers_of(T base) {
  std::array<T, N> powers{};
  T power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= base;
  }
  return powers;
}

inline constexpr auto kPowersOfTen64 = powers_of<std::uint64_t, 20>(10);

inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The number of decimal digits of v; 0 for v = 0. Example: 16384 has 5.
constexpr int decimal_digit_count(std::uint64_t v) {
  // 1233 / 4096 lies a little below log10(2), so the guess from the bit
  // count is the digit count or one less (checked for every bit count).
  const int guess = (static_cast<int>(std::bit_width(v)) * 1233) >> 12;
  return guess + (v >= kPowersOfTen64[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// Writes v with exactly `count` decimal digits at p, leading zeros
// included, and gives the position behind them. Precondition: v < 10^count.
// Example: 42 with count 4 writes "0042".
inline char* put_decimal_digits(char* p, std::uint64_t v, int count) {
  char* const end = p + count;
  char* q = end;
  // From the right, two or four digits at a time while more are left; in
  // 32 bits once the rest fits, which is cheaper.
  for (; v > 0xFFFF'FFFFU; v /= 100) {
    q -= 2;
    std::memcpy(q, &kDigitPairs[2 * static_cast<std::size_t>(v % 100)], 2);
  }
  auto rest = static_cast<std::uint32_t>(v);
  // (With the precondition the four digits lie inside the count: the second
  // test only says so to the compiler.)
  for (; rest >= 10'000 && q - p > 4; rest /= 10'000) {
    const std::uint32_t four = rest % 10'000;
    q -= 4;
    std::memcpy(q, &kDigitPairs[2 * static_cast<std::size_t>(four / 100)], 2);
    std::memcpy(q + 2, &kDigitPairs[2 * static_cast<std::size_t>(four % 100)], 2);
  }
  if (rest >= 100) {
    q -= 2;
    std::memcpy(q, &kDigitPairs[2 * static_cast<std::size_t>(rest % 100)], 2);
    rest /= 100;
  }
  if (rest >= 10) {
    q -= 2;
    std::memcpy(q, &kDigitPairs[2 * static_cast<std::size_t>(rest)], 2);
  } else if (q > p) {  // v = 0 with count 0 writes nothing
    *--q = static_cast<char>('0' + rest);
  }
  while (q > p) *--q = '0';  // the leading zeros up to `count`
  return end;
}

// Drops the trailing decimal zeros of v (0 < v < 10^16) and gives how many
// there were: by 8, 4, 2 and 1 zeros, which covers up to 15 of them.
inline int drop_trailing_zeros(std::uint64_t& v) {
  int zeros = 0;
  for (const int step : {8, 4, 2, 1}) {
    const std::uint64_t power = kPowersOfTen64[static_cast<std::size_t>(step)];
    if (v % power == 0) {
      v /= power;
      zeros += step;
    }
  }
  return zeros;
}

namespace detail {
// The same form computed with big integers only, for every finite value;
// decimal_form takes this road where 128 bits do not hold the scaled value.
[[nodiscard]] DecimalDigits decimal_digits_big(double x);
[[nodiscard]] DecimalForm decimal_form_big(double x);
}  // namespace detail

}  // namespace tarnweld
