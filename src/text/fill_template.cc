#include "text/fill_template.h"

#include <algorithm>
#include <string>

#include "text/decimal_form.h"
#include "text/run_error.h"

namespace tarnweld {
namespace {

struct Field {
  enum class Kind { kNone, kNumber, kText };
  Kind kind = Kind::kNone;
  std::size_t start = 0;  // offset of its first character
  std::size_t width = 0;  // characters it takes in the template
  int before = 0;         // number field: positions before the point
  int after = 0;          // number field: digits after the point
  bool point = false;
};

std::size_t run_of(std::string_view s, std::size_t from, char c) {
  std::size_t end = from;
  while (end < s.size() && s[end] == c) ++end;
  return end - from;
}

// The field that starts at offset i, if one does.
Field field_at(std::string_view s, std::size_t i) {
  Field f;
  f.start = i;
  const char c = s[i];
  if (c == '#' || (c == '.' && i + 1 < s.size() && s[i + 1] == '#')) {
    f.kind = Field::Kind::kNumber;
    const std::size_t before = run_of(s, i, '#');
    std::size_t end = i + before;
    if (end < s.size() && s[end] == '.') {
      f.point = true;
      const std::size_t after = run_of(s, end + 1, '#');
      f.after = static_cast<int>(after);
      end += 1 + after;
    }
    f.before = static_cast<int>(before);
    f.width = end - i;
    if (f.width > static_cast<std::size_t>(kMaxNumberField)) {
      raise_error(kIllegalFunctionCall);
    }
  } else if (c == '\\') {
    const std::size_t spaces = run_of(s, i + 1, ' ');
    if (i + 1 + spaces < s.size() && s[i + 1 + spaces] == '\\') {
      f.kind = Field::Kind::kText;
      f.width = spaces + 2;
    }
  }
  return f;
}

// Writes the literals from `from` up to the next field and gives that field
// (kind kNone at the template's end).
Field write_to_field(OutputChannel& channel, std::string_view s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i) {
    const Field f = field_at(s, i);
    if (f.kind != Field::Kind::kNone) {
      write_bytes(channel, s.substr(from, i - from));
      return f;
    }
  }
  write_bytes(channel, s.substr(from));
  return Field{};
}

void write_number(OutputChannel& channel, const Field& field, double x) {
  DecimalForm form = decimal_form(x);
  const int m = form.point + field.after;
  bool zero = m < 0;
  if (!zero) {
    form = round_digits(form, m);
    zero = form.is_zero();
  }
  const int k = form.point;
  const int integer_digits = zero ? 0 : std::max(k, 0);
  const int needed = integer_digits + (form.negative ? 1 : 0);
  const std::string_view digits = zero ? std::string_view{} : form.digit_string();
  const auto used = std::min(static_cast<std::size_t>(integer_digits), digits.size());

  std::string out;
  if (needed <= field.before) {
    const int room = field.before - needed;
    if (integer_digits == 0 && room >= 1) {
      out.append(static_cast<std::size_t>(room - 1), ' ');
      if (form.negative) out += '-';
      out += '0';
    } else {
      out.append(static_cast<std::size_t>(room), ' ');
      if (form.negative) out += '-';
    }
  } else {
    out += '%';
    if (form.negative) out += '-';
  }
  out.append(digits.substr(0, used));
  out.append(static_cast<std::size_t>(integer_digits) - used, '0');
  if (field.point) {
    out += '.';
    const auto width = static_cast<std::size_t>(field.after);
    const std::size_t start = out.size();
    if (!zero && k < 0) {
      out.append(std::min(width, static_cast<std::size_t>(-k)), '0');
    }
    out.append(digits.substr(used));
    out.append(width - std::min(width, out.size() - start), '0');
  }
  write_bytes(channel, out);
}

void write_text(OutputChannel& channel, const Field& field, std::string_view t) {
  std::string out(t.substr(0, std::min(t.size(), field.width)));
  out.append(field.width - out.size(), ' ');
  write_bytes(channel, out);
}

}  // namespace

void fill_template(OutputChannel& channel, std::string_view pattern,
                   std::initializer_list<TemplateValue> values) {
  Field pending;
  for (const TemplateValue& value : values) {
    if (pending.kind == Field::Kind::kNone) {
      pending = write_to_field(channel, pattern, 0);
      if (pending.kind == Field::Kind::kNone) raise_error(kIllegalFunctionCall);
    }
    const bool is_text = value.kind == TemplateValue::Kind::kText;
    if (is_text != (pending.kind == Field::Kind::kText)) raise_error(kTypeMismatch);
    switch (value.kind) {
      case TemplateValue::Kind::kSingle:
        write_number(channel, pending, static_cast<double>(value.single));
        break;
      case TemplateValue::Kind::kDouble:
        write_number(channel, pending, value.dbl);
        break;
      case TemplateValue::Kind::kText:
        write_text(channel, pending, value.text);
        break;
    }
    pending = write_to_field(channel, pattern, pending.start + pending.width);
  }
  end_line(channel);
}

}  // namespace tarnweld
