#include "text/fill_template.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "text/decimal_form.h"
#include "text/run_error.h"

namespace tarnweld {
namespace {

// The widest number a field can receive: "%", a sign, 309 integer digits of
// the largest double, a point and 24 decimals, with room to spare.
constexpr std::size_t kWidestNumber = 352;

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// Appends the number field's text for a value of `units` units of
// 10^-decimals, a whole number below 10^16: the same text as the digit
// rounding below, reached with whole-number arithmetic.
void append_units(std::string& out, const TemplateField& field, std::uint64_t units,
                  bool negative) {
  const auto decimals = static_cast<std::size_t>(field.after);
  const std::uint64_t scale = kPowersOfTen[decimals];
  std::uint64_t whole = units / scale;
  std::uint64_t fraction = units % scale;
  std::array<char, 48> text;
  char* const end = text.data() + text.size();
  char* p = end;
  if (field.point) {
    for (std::size_t i = 0; i < decimals; ++i) {
      *--p = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    *--p = '.';
  }
  const char* const integer_end = p;
  while (whole != 0) {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
  const auto integer_digits = static_cast<int>(integer_end - p);
  const int needed = integer_digits + (negative ? 1 : 0);
  if (needed <= field.before) {
    int room = field.before - needed;
    if (integer_digits == 0 && room >= 1) {
      *--p = '0';  // a value below 1 gets its 0 in front of the point where there is room
      --room;
    }
    if (negative) *--p = '-';
    for (; room > 0; --room) *--p = ' ';
  } else {
    if (negative) *--p = '-';
    *--p = '%';
  }
  out.append(p, end);
}

// Appends a number rendered into a number field.
void append_number(std::string& out, const TemplateField& field, double x) {
  const DecimalDigits raw = decimal_digits(x);
  const int m = raw.point + field.after;
  if (m < 0 || raw.n == 0) {
    append_units(out, field, 0, raw.negative);
    return;
  }
  if (m <= kFormDigits && field.after < kFormDigits) {
    // Rounding the 16 digits to m, a half going up, in whole numbers of
    // 10^-decimals: a carry into a new digit needs no care.
    const auto cut = static_cast<std::size_t>(kFormDigits - m);
    const std::uint64_t units =
        cut == 0 ? raw.n : (raw.n + 5 * kPowersOfTen[cut - 1]) / kPowersOfTen[cut];
    append_units(out, field, units, raw.negative);
    return;
  }
  // Many decimals: the same rounding on the digit string.
  const DecimalForm form = round_digits(form_of(raw), m);
  const bool zero = form.is_zero();
  const int k = form.point;
  const int integer_digits = zero ? 0 : std::max(k, 0);
  const int needed = integer_digits + (form.negative ? 1 : 0);
  const std::string_view digits = zero ? std::string_view{} : form.digit_string();
  const auto used = std::min(static_cast<std::size_t>(integer_digits), digits.size());

  std::array<char, kWidestNumber> text;
  char* p = text.data();
  const auto repeat = [&p](std::size_t count, char c) {
    for (; count > 0; --count) *p++ = c;
  };
  const auto copy = [&p](std::string_view s) {
    for (const char c : s) *p++ = c;
  };
  if (needed <= field.before) {
    const int room = field.before - needed;
    if (integer_digits == 0 && room >= 1) {
      // A value below 1 gets its 0 in front of the point where there is room.
      repeat(static_cast<std::size_t>(room - 1), ' ');
      if (form.negative) *p++ = '-';
      *p++ = '0';
    } else {
      repeat(static_cast<std::size_t>(room), ' ');
      if (form.negative) *p++ = '-';
    }
  } else {
    *p++ = '%';  // too wide: written whole, the line grows
    if (form.negative) *p++ = '-';
  }
  copy(digits.substr(0, used));
  repeat(static_cast<std::size_t>(integer_digits) - used, '0');
  if (field.point) {
    *p++ = '.';
    const auto width = static_cast<std::size_t>(field.after);
    std::size_t written = 0;
    if (!zero && k < 0) {
      written = std::min(width, static_cast<std::size_t>(-k));
      repeat(written, '0');
    }
    const std::string_view rest = digits.substr(used);
    copy(rest);
    written += rest.size();
    repeat(width - std::min(width, written), '0');
  }
  out.append(text.data(), p);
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
