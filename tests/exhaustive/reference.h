// A slow reference for number rendering, written for obviousness: exact
// rational arithmetic on big integers, and the rendering rules followed step
// by step on top of it. It shares nothing with the program's own code, so the
// checks in this directory compare two independent computations.
//
//   BigUint                   unsigned magnitude, little-endian 32-bit limbs
//   Rational                  p / q with q > 0 (magnitudes only: p >= 0)
//   reference_decimal_form    16 significant digits: a = |x|, eps = 922 / 2^64,
//                             k the smallest with a / 10^k < 1 - eps,
//                             N = floor((a / 10^k + eps) * 10^16)
//   reference_round_digits    the decimal digits cut to m, a 5 or more going up
//   reference_number_text     the free-format text (7 digits for a single, 16
//                             for a double; fixed or exponent form)
//   reference_field           one number field ("#####.####") filled with x
//   nearest_single/_double    a rational rounded once to binary32/binary64,
//                             ties to even
//
// Example: the double nearest 109.55 (109.549999999999997...) has the
// digits "10955" with point 3, and the free-format text " 109.55".
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnweld::exhaustive {

// An unsigned whole number of any size. `limbs` holds its 32-bit digits,
// least significant first, with no zero limb at the top: zero has none.
struct BigUint {
  std::vector<std::uint32_t> limbs;
};

[[nodiscard]] BigUint big(std::uint64_t value);
[[nodiscard]] bool is_zero(const BigUint& v);
[[nodiscard]] int bit_length(const BigUint& v);        // 0 for zero
[[nodiscard]] std::uint64_t to_u64(const BigUint& v);  // throws above 2^64 - 1
[[nodiscard]] std::string to_decimal(const BigUint& v);

[[nodiscard]] std::strong_ordering operator<=>(const BigUint& a, const BigUint& b);
[[nodiscard]] bool operator==(const BigUint& a, const BigUint& b);
[[nodiscard]] BigUint operator+(const BigUint& a, const BigUint& b);
[[nodiscard]] BigUint operator-(const BigUint& a, const BigUint& b);  // throws when a < b
[[nodiscard]] BigUint operator*(const BigUint& a, const BigUint& b);
[[nodiscard]] BigUint operator<<(const BigUint& v, int bits);
[[nodiscard]] BigUint operator>>(const BigUint& v, int bits);

struct QuotientRemainder {
  BigUint quotient;
  BigUint remainder;
};
// n = quotient * d + remainder with remainder < d; throws for d = 0.
[[nodiscard]] QuotientRemainder divide(const BigUint& n, const BigUint& d);

[[nodiscard]] BigUint power_of_two(int n);
[[nodiscard]] BigUint power_of_ten(int n);

// A non-negative rational number num / den, den > 0; never reduced.
struct Rational {
  BigUint num;
  BigUint den;
};

[[nodiscard]] Rational rational(std::uint64_t num, std::uint64_t den = 1);
[[nodiscard]] Rational rational(BigUint num, BigUint den);
[[nodiscard]] Rational magnitude_of(double x);        // |x| exactly; x finite
[[nodiscard]] Rational power_of_ten_rational(int k);  // 10^k, k of either sign
[[nodiscard]] std::strong_ordering operator<=>(const Rational& a, const Rational& b);
[[nodiscard]] bool operator==(const Rational& a, const Rational& b);
[[nodiscard]] Rational operator+(const Rational& a, const Rational& b);
[[nodiscard]] Rational operator-(const Rational& a, const Rational& b);  // throws when a < b
[[nodiscard]] Rational operator*(const Rational& a, const Rational& b);
[[nodiscard]] Rational operator/(const Rational& a, const Rational& b);  // throws for b = 0
[[nodiscard]] BigUint floor_of(const Rational& r);

// The binary32 (binary64) value nearest r, a tie going to the even
// significand. r must lie within the format's finite range.
[[nodiscard]] float nearest_single(const Rational& r);
[[nodiscard]] double nearest_double(const Rational& r);

// A decimal form: |x| = 0.d1 d2 ... dn * 10^point, digits without a trailing
// zero, "0" with point 0 for zero.
struct RefForm {
  bool negative = false;
  std::string digits = "0";
  int point = 0;
};

[[nodiscard]] RefForm reference_decimal_form(double x);
[[nodiscard]] RefForm reference_round_digits(RefForm form, int m);

// The free-format number text, with its leading blank or minus sign.
[[nodiscard]] std::string reference_number_text(float x);
[[nodiscard]] std::string reference_number_text(double x);

// The text written for the value x (a single widened exactly, or a double)
// into the number field `pattern`, which is one field and nothing else:
// "###", "#####.####", ".##", "#.". Without a value: x needs more than four
// positions beyond the field, and any text that starts with "%" is right.
[[nodiscard]] std::optional<std::string> reference_field(std::string_view pattern, double x);

// The text without leading and trailing blanks, and a text cut or padded
// with blanks to `width` bytes.
[[nodiscard]] std::string trimmed(std::string_view text);
[[nodiscard]] std::string fitted(std::string_view text, std::size_t width);

}  // namespace tarnweld::exhaustive
