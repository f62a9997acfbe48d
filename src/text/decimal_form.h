// The decimal form of a number: the ground of every number the run writes.
//
// decimal_form(x) gives x rounded to 16 significant digits the way the
// listing's numbers are rounded: with a = |x| and eps = 922 * 2^-64 (0.49982
// units of the 16th digit of a value between 0.1 and 1), the point k is the
// smallest whole number with a / 10^k < 1 - eps, y = a / 10^k, and the digits
// are N = floor((y + eps) * 10^16), written with 16 digits and trailing zeros
// dropped. Read the result as |x| ~= 0.d1 d2 ... dn * 10^k.
//
// Every decision is made in exact integer arithmetic: 128-bit where the
// scaled value fits, a small big-integer otherwise.
//
// Example: the double nearest 109.55 is 109.549999999999997...; y + eps cut
// after 16 digits is 0.1095500000000000, so the digits are "10955", k = 3.
#pragma once

#include <array>
#include <cstdint>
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

namespace detail {
// The same form computed with big integers only, for every finite value;
// decimal_form takes this road where 128 bits do not hold the scaled value.
[[nodiscard]] DecimalDigits decimal_digits_big(double x);
[[nodiscard]] DecimalForm decimal_form_big(double x);
}  // namespace detail

}  // namespace tarnweld
