// The fields of a line template, found in its text: where each starts, how
// wide it is and, for a number field, its positions before and after the
// point. fill_template.h says what the fields are; a template known when the
// program is built has its fields found then (make_template).
//
// Example: "No. ###.#" has one number field at offset 4, 5 wide, with 3
// positions before the point and 1 after it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tarnweld {

inline constexpr int kMaxNumberField = 24;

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

}  // namespace tarnweld
