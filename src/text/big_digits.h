// The big-integer road of the decimal form: the rule of decimal_rule.h
// worked in big integers, exact for every finite value. It is the road of
// the values whose scaled value does not fit in 128 bits (magnitudes from
// about 2^63 up and near the bottom of the double range), and the check of
// the 128-bit road in the tests.
//
// The scaled value is held as the fraction A / B of whole numbers; the point
// k is the first from the guess up with A < kPointBound * B, and the digits
// are floor((A + 922 * 10^16 * B) / (B * 2^64)).
// Example: 1e300 gives 1000000000000000 (its first digits), point 301.
#pragma once

#include "text/decimal_types.h"

namespace tarnweld {

[[nodiscard]] DecimalDigits big_digits(double x);

}  // namespace tarnweld
