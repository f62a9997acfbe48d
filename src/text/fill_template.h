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
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "text/short_text.h"

namespace tarnweld {

inline constexpr int kMaxNumberField = 24;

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

// A field of a template, found by `find_fields`.
struct TemplateField {
  enum class Kind { kNumber, kText };
  Kind kind = Kind::kNumber;
  std::size_t start = 0;  // offset of its first character
  std::size_t width = 0;  // characters it takes in the template
  int before = 0;         // number field: positions before the point
  int after = 0;          // number field: digits after the point
  bool point = false;     // number field: has a point
  bool too_wide = false;  // number field of more than kMaxNumberField: error 5
};

// The field that starts at offset i of `text`, if one does: gives its width,
// or 0 when the character there is literal.
constexpr std::size_t field_at(std::string_view text, std::size_t i, TemplateField& field) {
  const auto run_of = [&](std::size_t from, char c) {
    std::size_t end = from;
    while (end < text.size() && text[end] == c) ++end;
    return end - from;
  };
  field = TemplateField{};
  field.start = i;
  const char c = text[i];
  if (c == '#' || (c == '.' && i + 1 < text.size() && text[i + 1] == '#')) {
    const std::size_t before = run_of(i, '#');
    std::size_t end = i + before;
    if (end < text.size() && text[end] == '.') {
      field.point = true;
      const std::size_t after = run_of(end + 1, '#');
      field.after = static_cast<int>(after);
      end += 1 + after;
    }
    field.before = static_cast<int>(before);
    field.width = end - i;
    field.too_wide = field.width > static_cast<std::size_t>(kMaxNumberField);
    return field.width;
  }
  if (c == '\\') {
    const std::size_t spaces = run_of(i + 1, ' ');
    if (i + 1 + spaces < text.size() && text[i + 1 + spaces] == '\\') {
      field.kind = TemplateField::Kind::kText;
      field.width = spaces + 2;
      return field.width;
    }
  }
  return 0;
}

// Finds the fields of `text`, left to right; stores the first `capacity` of
// them in `fields` and gives how many there are.
constexpr std::size_t find_fields(std::string_view text, TemplateField* fields,
                                  std::size_t capacity) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    TemplateField field;
    const std::size_t width = field_at(text, i, field);
    if (width == 0) {
      ++i;
      continue;
    }
    if (count < capacity) fields[count] = field;
    ++count;
    i += width;
  }
  return count;
}

// A template whose fields were found once, when the program was built.
template <std::size_t N>
struct LineTemplate {
  std::string_view text;
  std::array<TemplateField, N> fields{};
};

template <std::size_t N>
consteval LineTemplate<N> make_template(std::string_view text) {
  LineTemplate<N> result{text};
  if (find_fields(text, result.fields.data(), N) != N) throw "template field count";
  return result;
}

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

namespace detail {
// The text of x in `field` by the plain road alone, the 16 digits rounded on
// their digit string: what fill_fields's faster roads must agree with.
[[nodiscard]] std::string number_by_digits(const TemplateField& field, double x);
}  // namespace detail

template <std::size_t N>
void fill_template(std::string& line, const LineTemplate<N>& pattern,
                   std::initializer_list<TemplateValue> values) {
  fill_fields(line, pattern.text, pattern.fields, values);
}

}  // namespace tarnweld
