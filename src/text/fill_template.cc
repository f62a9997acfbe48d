#include "text/fill_template.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "errors/line_end.h"
#include "errors/run_error.h"
#include "text/field_writers.h"

namespace tarnweld {

using namespace field_writers;

void fill_fields(std::string& line, std::string_view pattern, std::span<const TemplateField> fields,
                 std::initializer_list<TemplateValue> values) {
  // Each value writes at most the template once more and its number.
  const std::size_t bound =
      values.size() * (pattern.size() + kWidestNumber) + pattern.size() + kLineEnd.size();
  // The line is built on the stack where its bound fits, and appended whole;
  // a longer one is built in place, in `line` grown by the bound. Growing
  // the string clears every byte of the bound, many times the bytes of the
  // line itself.
  constexpr std::size_t kStackLine = 4096;
  std::array<char, kStackLine> stack_line;
  const std::size_t kept = line.size();
  const bool on_stack = bound <= kStackLine;
  if (!on_stack) line.resize(kept + bound);
  char* const start = on_stack ? stack_line.data() : line.data() + kept;
  char* p = start;
  const auto finish = [&] {
    const auto written = static_cast<std::size_t>(p - start);
    if (on_stack) {
      line.append(start, written);
    } else {
      line.resize(kept + written);
    }
  };
  const auto fail = [&](int number, Site where = Site::current()) {
    finish();  // the line as far as it was written
    raise_error(number, where);
  };
  const auto literal = [&](std::size_t from, std::size_t to) {
    p = put_chars(p, pattern.substr(from, to - from));
  };
  std::size_t next = 0;  // the field the next value goes into
  bool pending = false;  // a field is waiting for a value
  for (const TemplateValue& value : values) {
    if (!pending) {
      if (fields.empty()) fail(kIllegalFunctionCall);
      next = 0;
      literal(0, fields[0].start);
      if (fields[0].too_wide) fail(kIllegalFunctionCall);
    }
    const TemplateField& field = fields[next];
    const bool is_text = value.kind == TemplateValue::Kind::kText;
    if (is_text != (field.kind == TemplateField::Kind::kText)) fail(kTypeMismatch);
    if (is_text) {
      p = put_text(p, field, value.text);
    } else if (value.kind == TemplateValue::Kind::kSingle) {
      p = put_number(p, field, static_cast<float>(value.number));  // its widening, exactly undone
    } else {
      p = put_number(p, field, value.number);
    }
    const std::size_t literal_start = field.start + field.width;
    pending = next + 1 < fields.size();
    if (pending) {
      ++next;
      literal(literal_start, fields[next].start);
      if (fields[next].too_wide) fail(kIllegalFunctionCall);
    } else {
      literal(literal_start, pattern.size());
    }
  }
  p = put_chars(p, kLineEnd);
  finish();
}

void fill_template(std::string& line, std::string_view pattern,
                   std::initializer_list<TemplateValue> values) {
  std::vector<TemplateField> fields(find_fields(pattern, nullptr, 0));
  find_fields(pattern, fields.data(), fields.size());
  fill_fields(line, pattern, fields, values);
}

}  // namespace tarnweld
