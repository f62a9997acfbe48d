// src/text: how numbers and texts become characters, into buffers that
// callers own. It holds the decimal digits and `decimal_form` (one road a
// file), `round_digits`, `number_text`, `fill_template` and the text
// operations. It includes only src/errors: it knows no file, no channel,
// no scenery and no system.
//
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

#include "text/short_text.h"

namespace tarnweld {

[[nodiscard]] ShortText number_text(float x);
[[nodiscard]] ShortText number_text(double x);

}  // namespace tarnweld
