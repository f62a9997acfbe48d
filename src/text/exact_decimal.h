// The exact decimal text of a grid value: every digit the value has, and no
// more. The grid values are binary fractions (multiples of 1/256 in a
// record, of 1/65536 in the header), so each has a finite decimal expansion
// of at most 16 decimals, written whole where a table wants the value
// itself rather than the listing's four decimals.
//
//   21360 + 1/256   -> "21360.00390625"
//   16384.5         -> "16384.5"
//   7000            -> "7000"          (no point, no trailing zero)
//   -0.25           -> "-0.25"
#pragma once

#include <string>

namespace tarnweld {

// The largest magnitude exact_decimal_text takes.
inline constexpr double kExactDecimalLimit = 140737488355328.0;  // 2^47

// Appends the exact decimal text of x to `out`: a "-" for a value below 0,
// the whole part's digits (at least "0"), and, unless x is whole, a point
// and the fraction's digits without trailing zeros. Error 5 for a value
// that is not a multiple of 1/65536 or whose magnitude is 2^47 or more.
void append_exact_decimal(std::string& out, double x);

}  // namespace tarnweld
