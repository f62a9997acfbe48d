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
// The line is appended to a string the caller owns and hands on; nothing
// here knows where it goes.
//
// Examples (· a blank): "###" with 1 gives ··1, with 1000 %1000;
// "###.#" with 12.25 gives ·12.3; "#.#" with -0.5 gives -.5;
// "\   \" with "NDB" gives NDB··.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "errors/line_end.h"
#include "text/field_writers.h"
#include "text/short_text.h"
#include "text/template_fields.h"

namespace tarnweld {

// One value for a field: a single, a double or a text. A number field
// renders a single from its exact widening to a double.
struct TemplateValue {
  enum class Kind { kSingle, kDouble, kText };
  Kind kind;
  double number = 0;
  std::string_view text;

  TemplateValue(float x) : kind(Kind::kSingle), number(static_cast<double>(x)) {}  // NOLINT
  TemplateValue(double x) : kind(Kind::kDouble), number(x) {}                      // NOLINT
  TemplateValue(std::string_view t) : kind(Kind::kText), text(t) {}                // NOLINT
  TemplateValue(const ShortText& t) : kind(Kind::kText), text(t.view()) {}         // NOLINT
};

// Appends one line from `pattern` and `values`, its line end included, to
// `line`. Error 5 for a template without a field or a number field wider
// than 24; error 13 for a text in a number field or a number in a text
// field. On an error `line` holds the line as far as it was written, with no
// line end. Example: "No. ###" with 7 appends "No.   7\r\n".
void fill_template(std::string& line, std::string_view pattern,
                   std::initializer_list<TemplateValue> values);

// The same, for a template whose fields are known.
void fill_fields(std::string& line, std::string_view pattern, std::span<const TemplateField> fields,
                 std::initializer_list<TemplateValue> values);

template <std::size_t N>
void fill_template(std::string& line, const LineTemplate<N>& pattern,
                   std::initializer_list<TemplateValue> values) {
  fill_fields(line, pattern.text, pattern.fields, values);
}

namespace detail {

// Literal run `from` to `to` of a known template, then the field `i` with
// its value.
template <const auto& Pattern, std::size_t I, class Value>
char* put_known_field(char* p, const Value& value) {
  constexpr const TemplateField& field = Pattern.fields[I];
  static_assert(!field.too_wide, "a number field of at most 24 positions and point");
  constexpr std::size_t from =
      I == 0 ? 0 : Pattern.fields[I - 1].start + Pattern.fields[I - 1].width;
  std::memcpy(p, Pattern.text.data() + from, field.start - from);
  p += field.start - from;
  if constexpr (field.kind == TemplateField::Kind::kText) {
    static_assert(std::is_convertible_v<const Value&, std::string_view>, "a text for a text field");
    if constexpr (std::is_same_v<Value, ShortText> && field.width <= kFieldReach) {
      value.template put_field<field.width>(p);  // one copy of the field's width
      return p + field.width;
    } else {
      return field_writers::put_text(p, field, std::string_view(value));
    }
  } else {
    static_assert(std::is_same_v<Value, float> || std::is_same_v<Value, double>,
                  "a single or a double for a number field");
    return field_writers::put_number(p, field, value);
  }
}

}  // namespace detail

// The same as fill_template, for a template known when the program is built
// and one value for each of its fields in order, of the field's kind (a
// float or a double for a number field, a text for a text field), which the
// build checks: the line is written with each field's shape built in, with
// no scan of the template, no test of a value's kind and no loop, the most
// of a record line's work under fill_fields; fill_known_test.cc holds the
// two to the same lines.
// Example: fill_known<kShortLineTemplate>(line, 7.0f, "NDB", ...) appends
// what fill_template(line, kShortLineTemplate, {7.0f, "NDB", ...}) does.
template <const auto& Pattern, class... Values>
void fill_known(std::string& line, const Values&... values) {
  constexpr std::size_t kFields = Pattern.fields.size();
  static_assert(sizeof...(Values) == kFields, "one value for each field");
  constexpr std::size_t kBound =
      Pattern.text.size() + kFields * field_writers::kWidestNumber + kLineEnd.size();
  std::array<char, kBound> buffer;
  char* p = buffer.data();
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((p = detail::put_known_field<Pattern, I>(p, values)), ...);
  }
  (std::make_index_sequence<kFields>{});
  constexpr std::size_t kTail =
      Pattern.fields[kFields - 1].start + Pattern.fields[kFields - 1].width;
  std::memcpy(p, Pattern.text.data() + kTail, Pattern.text.size() - kTail);
  p += Pattern.text.size() - kTail;
  std::memcpy(p, kLineEnd.data(), kLineEnd.size());
  p += kLineEnd.size();
  line.append(buffer.data(), static_cast<std::size_t>(p - buffer.data()));
}

}  // namespace tarnweld
