#include "text/fill_template.h"

#include <algorithm>
#include <string>

#include "text/decimal_form.h"
#include "text/run_error.h"

namespace tarnweld {
namespace {

// Appends a number rendered into a number field.
void append_number(std::string& out, const TemplateField& field, double x) {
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

  if (needed <= field.before) {
    const int room = field.before - needed;
    if (integer_digits == 0 && room >= 1) {
      // A value below 1 gets its 0 in front of the point where there is room.
      out.append(static_cast<std::size_t>(room - 1), ' ');
      if (form.negative) out += '-';
      out += '0';
    } else {
      out.append(static_cast<std::size_t>(room), ' ');
      if (form.negative) out += '-';
    }
  } else {
    out += '%';  // too wide: written whole, the line grows
    if (form.negative) out += '-';
  }
  out.append(digits.substr(0, used));
  out.append(static_cast<std::size_t>(integer_digits) - used, '0');
  if (field.point) {
    out += '.';
    const auto width = static_cast<std::size_t>(field.after);
    std::size_t written = 0;
    if (!zero && k < 0) {
      written = std::min(width, static_cast<std::size_t>(-k));
      out.append(written, '0');
    }
    const std::string_view rest = digits.substr(used);
    out.append(rest);
    written += rest.size();
    out.append(width - std::min(width, written), '0');
  }
}

void append_text(std::string& out, const TemplateField& field, std::string_view t) {
  const std::size_t kept = std::min(t.size(), field.width);
  out.append(t.substr(0, kept));
  out.append(field.width - kept, ' ');
}

}  // namespace

void fill_fields(OutputChannel& channel, std::string_view pattern,
                 std::span<const TemplateField> fields,
                 std::initializer_list<TemplateValue> values) {
  // The line is built in the file's buffer itself, so that a failure leaves
  // it as far as it got.
  std::string& out = channel.file->buffer;
  const std::size_t line_start = out.size();
  std::size_t next = 0;         // the field the next value goes into
  bool pending = false;         // a field is waiting for a value
  for (const TemplateValue& value : values) {
    if (!pending) {
      if (fields.empty()) raise_error(kIllegalFunctionCall);
      next = 0;
      out.append(pattern.substr(0, fields[0].start));
      if (fields[0].too_wide) raise_error(kIllegalFunctionCall);
    }
    const TemplateField& field = fields[next];
    const bool is_text = value.kind == TemplateValue::Kind::kText;
    if (is_text != (field.kind == TemplateField::Kind::kText)) raise_error(kTypeMismatch);
    switch (value.kind) {
      case TemplateValue::Kind::kSingle:
        append_number(out, field, static_cast<double>(value.single));
        break;
      case TemplateValue::Kind::kDouble:
        append_number(out, field, value.dbl);
        break;
      case TemplateValue::Kind::kText:
        append_text(out, field, value.text);
        break;
    }
    const std::size_t literal_start = field.start + field.width;
    pending = next + 1 < fields.size();
    if (pending) {
      ++next;
      out.append(pattern.substr(literal_start, fields[next].start - literal_start));
      if (fields[next].too_wide) raise_error(kIllegalFunctionCall);
    } else {
      out.append(pattern.substr(literal_start));
    }
  }
  channel.column += out.size() - line_start;
  end_line(channel);
}

void fill_template(OutputChannel& channel, std::string_view pattern,
                   std::initializer_list<TemplateValue> values) {
  std::vector<TemplateField> fields(find_fields(pattern, nullptr, 0));
  find_fields(pattern, fields.data(), fields.size());
  fill_fields(channel, pattern, fields, values);
}

}  // namespace tarnweld
