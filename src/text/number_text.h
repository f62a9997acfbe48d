// The free-format number text: how a number reads on the screen, in the
// listing's title and in the planner texts.
//
// The 16-digit decimal form is rounded to 7 significant digits for a single
// and 16 for a double. With n digits and point k, and q = k - n, the text is
// in fixed form unless |q| or k exceeds that digit count:
//   k >= n      the digits and k - n zeros            12 -> " 12"
//   0 < k < n   digits, ".", the rest               -3.25 -> "-3.25"
//   k <= 0      ".", -k zeros, the digits            0.5 -> " .5"
// and otherwise in exponent form, d1 [. d2...dn] E|D sign |k-1| with at least
// two digits: single 1e7 -> " 1E+07", double 1e16 -> " 1D+16".
// A blank stands in front of a value that is not negative, "-" in front of
// one that is; the value 0 is " 0". There is never a trailing blank.
#pragma once

#include <cstdint>

#include "text/decimal_digits.h"
#include "text/short_text.h"

namespace tarnweld {

namespace detail {

// The text of x from its decimal form: what number_text does with any value
// that is not a whole number of at most 7 (16) digits.
[[nodiscard]] ShortText number_text_by_form(float x);
[[nodiscard]] ShortText number_text_by_form(double x);

// The text of a whole number v, negative or not. A whole number of at most
// m digits (m = 7 for a single, 16 for a double) is its own decimal form: n
// digits and trailing zeros with k = its digit count, k >= n and neither k
// nor q = k - n above m, so no rounding to m digits touches it and the fixed
// form, the digits and k - n zeros, is its plain decimal writing. Zero is
// " 0", whatever its sign.
inline char* put_whole_number_text(char* out, bool negative, std::uint64_t v) {
  *out++ = negative ? '-' : ' ';
  if (v == 0) {
    *out++ = '0';
    return out;
  }
  constexpr std::uint64_t kTen8 = 100'000'000;  // put_whole_digits's numbers
  if (v < kTen8) return put_whole_digits(out, static_cast<std::uint32_t>(v));
  return put_decimal_digits(out, v, decimal_digit_count(v));
}

inline ShortText whole_number_text(bool negative, std::uint64_t v) {
  return ShortText::built([&](char* out) { return put_whole_number_text(out, negative, v); });
}

}  // namespace detail

// Writes whole_number_text(v) over the short text `text`, in place.
// (Defined here, to be inlined, as the writer above: the planner texts of
// every record are whole numbers.)
inline void assign_whole_number_text(ShortText& text, std::uint64_t v) {
  text.rebuild([v](char* out) { return detail::put_whole_number_text(out, false, v); });
}

// The free-format text of the whole number v, with its blank: what
// number_text gives for v as a double, and as a single below 10^7.
// Example: 16384 gives " 16384".
[[nodiscard]] inline ShortText whole_number_text(std::uint64_t v) {
  return detail::whole_number_text(false, v);
}

// A whole number of at most 7 (16) digits takes detail::whole_number_text,
// any other value detail::number_text_by_form.
[[nodiscard]] ShortText number_text(float x);
[[nodiscard]] ShortText number_text(double x);

}  // namespace tarnweld
