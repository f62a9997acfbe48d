#include "text/fill_template.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "text/decimal_form.h"
#include "text/run_error.h"

namespace tarnweld {
namespace {

// The widest number a field can receive: "%", a sign, 309 integer digits of
// the largest double, a point and 24 decimals, with room to spare.
constexpr std::size_t kWidestNumber = 352;

// Lines of this size or less are built on the stack.
constexpr std::size_t kLocalLine = 4096;

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The number of decimal digits of v, 0 for v = 0.
int digit_count(std::uint64_t v) {
  int count = 0;
  while (count < 20 && v >= kPowersOfTen[static_cast<std::size_t>(count)]) ++count;
  return count;
}

// The line is built in a buffer of its own and written out whole at its end
// (or where it fails): on the stack, or on the heap for a line that could
// grow longer. The writers below take and give the write position, which so
// stays in a register: a store through a char pointer could alias anything.
class LineBuffer {
 public:
  explicit LineBuffer(std::size_t bound) {
    if (bound > local_.size()) {
      heap_.resize(bound);
      start_ = heap_.data();
    } else {
      start_ = local_.data();
    }
  }
  [[nodiscard]] char* start() const { return start_; }

 private:
  std::array<char, kLocalLine> local_;
  std::string heap_;
  char* start_;
};

char* put_chars(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

char* put_fill(char* p, std::size_t count, char c) {
  std::memset(p, c, count);
  return p + count;
}

// The `count` lowest decimal digits of v, with leading zeros.
char* put_digits(char* p, std::uint64_t v, int count) {
  char* const end = p + count;
  char* q = end;
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(v % 100);
    v /= 100;
    q -= 2;
    q[0] = kDigitPairs[2 * pair];
    q[1] = kDigitPairs[2 * pair + 1];
  }
  if (count == 1) q[-1] = static_cast<char>('0' + v % 10);
  return end;
}

// The sign and the blanks or the "%" in front of a number's integer digits.
char* put_number_start(char* p, const TemplateField& field, int integer_digits, bool negative) {
  const int needed = integer_digits + (negative ? 1 : 0);
  if (needed <= field.before) {
    const int room = field.before - needed;
    if (integer_digits == 0 && room >= 1) {
      // A value below 1 gets its 0 in front of the point where there is room.
      p = put_fill(p, static_cast<std::size_t>(room - 1), ' ');
      if (negative) *p++ = '-';
      *p++ = '0';
    } else {
      p = put_fill(p, static_cast<std::size_t>(room), ' ');
      if (negative) *p++ = '-';
    }
  } else {
    *p++ = '%';  // too wide: written whole, the line grows
    if (negative) *p++ = '-';
  }
  return p;
}

// A value of `units` units of 10^-decimals, a whole number below 10^16.
char* put_units(char* p, const TemplateField& field, std::uint64_t units, bool negative) {
  const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(field.after)];
  const std::uint64_t whole = units / scale;
  const int integer_digits = digit_count(whole);
  p = put_number_start(p, field, integer_digits, negative);
  p = put_digits(p, whole, integer_digits);
  if (field.point) {
    *p++ = '.';
    p = put_digits(p, units % scale, field.after);
  }
  return p;
}

// A number in a number field: its 16-digit decimal rounding, rounded again to
// the field's decimals, a half going up.
char* put_number(char* p, const TemplateField& field, double x) {
  const DecimalDigits raw = decimal_digits(x);
  const int m = raw.point + field.after;
  if (m < 0 || raw.n == 0) return put_units(p, field, 0, raw.negative);  // zero, sign kept
  if (m <= kFormDigits && field.after < kFormDigits) {
    // In whole units of 10^-decimals, a carry into a new digit needs no care.
    const auto cut = static_cast<std::size_t>(kFormDigits - m);
    const std::uint64_t units =
        cut == 0 ? raw.n : (raw.n + 5 * kPowersOfTen[cut - 1]) / kPowersOfTen[cut];
    return put_units(p, field, units, raw.negative);
  }
  // Many digits kept: the same rounding on the digit string.
  const DecimalForm form = round_digits(form_of(raw), m);
  const bool zero = form.is_zero();
  const int k = form.point;
  const int integer_digits = zero ? 0 : std::max(k, 0);
  const std::string_view digits = zero ? std::string_view{} : form.digit_string();
  const auto used = std::min(static_cast<std::size_t>(integer_digits), digits.size());
  p = put_number_start(p, field, integer_digits, form.negative);
  p = put_chars(p, digits.substr(0, used));
  p = put_fill(p, static_cast<std::size_t>(integer_digits) - used, '0');
  if (field.point) {
    *p++ = '.';
    const auto width = static_cast<std::size_t>(field.after);
    std::size_t written = 0;
    if (!zero && k < 0) {
      written = std::min(width, static_cast<std::size_t>(-k));
      p = put_fill(p, written, '0');
    }
    const std::string_view rest = digits.substr(used);
    p = put_chars(p, rest);
    written += rest.size();
    p = put_fill(p, width - std::min(width, written), '0');
  }
  return p;
}

char* put_text(char* p, const TemplateField& field, std::string_view t) {
  const std::size_t kept = std::min(t.size(), field.width);
  p = put_chars(p, t.substr(0, kept));
  return put_fill(p, field.width - kept, ' ');
}

// Writes out the line as far as it got, then raises.
[[noreturn]] void fail(OutputChannel& channel, const char* start, const char* end, int number,
                       Site where = Site::current()) {
  write_bytes(channel, std::string_view(start, static_cast<std::size_t>(end - start)));
  raise_error(number, where);
}

}  // namespace

void fill_fields(OutputChannel& channel, std::string_view pattern,
                 std::span<const TemplateField> fields,
                 std::initializer_list<TemplateValue> values) {
  // Each value writes at most the template once more and its number.
  const LineBuffer line(values.size() * (pattern.size() + kWidestNumber) + pattern.size() +
                        kLineEnd.size());
  char* const start = line.start();
  char* p = start;
  std::size_t next = 0;  // the field the next value goes into
  bool pending = false;  // a field is waiting for a value
  for (const TemplateValue& value : values) {
    if (!pending) {
      if (fields.empty()) fail(channel, start, p, kIllegalFunctionCall);
      next = 0;
      p = put_chars(p, pattern.substr(0, fields[0].start));
      if (fields[0].too_wide) fail(channel, start, p, kIllegalFunctionCall);
    }
    const TemplateField& field = fields[next];
    const bool is_text = value.kind == TemplateValue::Kind::kText;
    if (is_text != (field.kind == TemplateField::Kind::kText)) {
      fail(channel, start, p, kTypeMismatch);
    }
    switch (value.kind) {
      case TemplateValue::Kind::kSingle:
        p = put_number(p, field, static_cast<double>(value.single));
        break;
      case TemplateValue::Kind::kDouble:
        p = put_number(p, field, value.dbl);
        break;
      case TemplateValue::Kind::kText:
        p = put_text(p, field, value.text);
        break;
    }
    const std::size_t literal_start = field.start + field.width;
    pending = next + 1 < fields.size();
    if (pending) {
      ++next;
      p = put_chars(p, pattern.substr(literal_start, fields[next].start - literal_start));
      if (fields[next].too_wide) fail(channel, start, p, kIllegalFunctionCall);
    } else {
      p = put_chars(p, pattern.substr(literal_start));
    }
  }
  p = put_chars(p, kLineEnd);
  put(*channel.file, std::string_view(start, static_cast<std::size_t>(p - start)));
  channel.column = 0;
}

void fill_template(OutputChannel& channel, std::string_view pattern,
                   std::initializer_list<TemplateValue> values) {
  std::vector<TemplateField> fields(find_fields(pattern, nullptr, 0));
  find_fields(pattern, fields.data(), fields.size());
  fill_fields(channel, pattern, fields, values);
}

}  // namespace tarnweld
