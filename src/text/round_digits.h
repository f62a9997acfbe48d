// Rounding a decimal form to fewer significant digits, on its digit string.
//
// round_digits(form, m) keeps m significant digits, a half (a digit 5 or
// more behind the kept ones) going away from zero; trailing zeros are
// dropped again. n <= m, or m < 0: unchanged. m = 0 gives "1" one place up
// when d1 >= 5, else the value zero (sign kept). Nines that round up carry;
// all nines become "1" one place up.
// Example: "1234567895" (k = 5) to 9 digits is "12345679", k = 5.
#pragma once

#include "text/decimal_types.h"

namespace tarnweld {

[[nodiscard]] DecimalForm round_digits(DecimalForm form, int m);

}  // namespace tarnweld
