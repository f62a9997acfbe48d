// The decimal form of a number: the ground of every number the run writes.
//
// decimal_form(x) gives x rounded to 16 significant digits the way the
// listing's numbers are rounded: with a = |x| and eps = 922 * 2^-64 (0.49982
// units of the 16th digit of a value between 0.1 and 1), the point k is the
// smallest whole number with a / 10^k < 1 - eps, y = a / 10^k, and the digits
// are N = floor((y + eps) * 10^16), written with 16 digits and trailing zeros
// dropped. Read the result as |x| ~= 0.d1 d2 ... dn * 10^k.
//
// Every decision is made exactly. decimal_digits picks one of three roads,
// each in a file of its own: a value whose exact decimal expansion is short
// is its own form (short_decimal.h); any other value is scaled in 128 bits
// where its scaled value fits (scaled_digits.h), and with big integers
// where it does not (big_digits.h).
//
// Example: the double nearest 109.55 is 109.549999999999997...; y + eps cut
// after 16 digits is 0.1095500000000000, so the digits are "10955", k = 3.
#pragma once

#include "text/decimal_types.h"

namespace tarnweld {

// The 16 digits of a finite value, by the cheapest road that is exact for it.
[[nodiscard]] DecimalDigits decimal_digits(double x);

// The same digits found by scaling x alone, right for every finite value:
// what decimal_digits does with a value that is no short decimal.
[[nodiscard]] DecimalDigits decimal_digits_scaled(double x);

// The digit string of a DecimalDigits, trailing zeros dropped.
[[nodiscard]] DecimalForm form_of(const DecimalDigits& digits);

// The 16-digit decimal form of a finite value. A single is widened to a
// double first (exactly), so it gets 16 digits as well.
[[nodiscard]] DecimalForm decimal_form(double x);
[[nodiscard]] DecimalForm decimal_form(float x);

}  // namespace tarnweld
