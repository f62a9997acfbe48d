// Line templates: a line written from literal characters and fields.
//
// Fields of a template:
//   number field  a run of "#" (positions before the point), optionally "."
//                 and a run of "#" (digits after it); "." followed by "#"
//                 starts one with no positions before the point. Positions,
//                 digits and point together are at most 24.
//   text field    "\", zero or more blanks, "\": 2 plus the blanks wide.
// Every other character is literal and written unchanged.
//
// The values are written into the fields in order. A number is rounded from
// its 16-digit decimal form to the field's decimals and right-aligned in the
// positions before the point; one that does not fit is written whole behind
// a "%" and the line grows. A text is left-aligned, cut to the width or
// padded with blanks. After the last value, the literals behind its field
// are written up to the next field or the template's end, then a line end.
//
// Examples (· a blank): "###" with 1 gives ··1, with 1000 %1000;
// "###.#" with 12.25 gives ·12.3; "#.#" with -0.5 gives -.5;
// "\   \" with "NDB" gives NDB··.
#pragma once

#include <initializer_list>
#include <string_view>

#include "text/output_channel.h"

namespace tarnweld {

inline constexpr int kMaxNumberField = 24;

// One value for a field: a single, a double or a text.
struct TemplateValue {
  enum class Kind { kSingle, kDouble, kText };
  Kind kind;
  float single = 0;
  double dbl = 0;
  std::string_view text;

  TemplateValue(float x) : kind(Kind::kSingle), single(x) {}        // NOLINT
  TemplateValue(double x) : kind(Kind::kDouble), dbl(x) {}          // NOLINT
  TemplateValue(std::string_view t) : kind(Kind::kText), text(t) {} // NOLINT
};

// Writes one line from `pattern` and `values`. Error 5 for a template
// without a field or a number field wider than 24; error 13 for a text in a
// number field or a number in a text field. On an error the line stays as far
// as it was written.
void fill_template(OutputChannel& channel, std::string_view pattern,
                   std::initializer_list<TemplateValue> values);

}  // namespace tarnweld
