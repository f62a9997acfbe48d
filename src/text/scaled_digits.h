// The 128-bit road of the decimal form: the point and the 16 digits found by
// scaling the value in 128-bit whole numbers (decimal_rule.h), tried at
// successive points from a first guess upwards.
//
// It is exact wherever it answers: the scaled value at each point tried is
// computed whole, cut toward zero, which the rule allows. Where a scaled
// value does not fit in 128 bits (very large and very small values) it
// gives no answer and the big-integer road takes over.
// Example: 0.1 (the double just above it) gives 1000000000000000, point 0.
#pragma once

#include "text/decimal_types.h"

namespace tarnweld {

// The digits of x when 128 bits hold every scaled value it tries; n = 0
// (no answer) otherwise. Precondition: x is finite and not zero.
[[nodiscard]] DecimalDigits scaled_digits(double x);

}  // namespace tarnweld
