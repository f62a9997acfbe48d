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

// The line being built, written out whole at its end (or where it fails): in
// a buffer on the stack, or on the heap for a line that could grow longer.
class LineWriter {
 public:
  explicit LineWriter(std::size_t bound) {
    if (bound > local_.size()) {
      heap_.resize(bound);
      start_ = heap_.data();
    } else {
      start_ = local_.data();
    }
    cursor_ = start_;
  }

  void put(char c) { *cursor_++ = c; }
  void put(std::string_view text) {
    for (const char c : text) *cursor_++ = c;
  }
  void fill(std::size_t count, char c) {
    for (; count > 0; --count) *cursor_++ = c;
  }
  // The `count` lowest decimal digits of v, with leading zeros.
  void put_digits(std::uint64_t v, int count) {
    char* p = cursor_ + count;
    cursor_ = p;
    for (; count >= 2; count -= 2) {
      const auto pair = static_cast<std::size_t>(v % 100);
      v /= 100;
      p -= 2;
      p[0] = kDigitPairs[2 * pair];
      p[1] = kDigitPairs[2 * pair + 1];
    }
    if (count == 1) p[-1] = static_cast<char>('0' + v % 10);
  }

  [[nodiscard]] std::string_view text() const {
    return {start_, static_cast<std::size_t>(cursor_ - start_)};
  }

 private:
  std::array<char, kLocalLine> local_;
  std::string heap_;
  char* start_;
  char* cursor_;
};

// The sign and the blanks or the "%" in front of a number's integer digits.
void put_number_start(LineWriter& line, const TemplateField& field, int integer_digits,
                      bool negative) {
  const int needed = integer_digits + (negative ? 1 : 0);
  if (needed <= field.before) {
    const int room = field.before - needed;
    if (integer_digits == 0 && room >= 1) {
      // A value below 1 gets its 0 in front of the point where there is room.
      line.fill(static_cast<std::size_t>(room - 1), ' ');
      if (negative) line.put('-');
      line.put('0');
    } else {
      line.fill(static_cast<std::size_t>(room), ' ');
      if (negative) line.put('-');
    }
  } else {
    line.put('%');  // too wide: written whole, the line grows
    if (negative) line.put('-');
  }
}

// A value of `units` units of 10^-decimals, a whole number below 10^16.
void put_units(LineWriter& line, const TemplateField& field, std::uint64_t units,
               bool negative) {
  const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(field.after)];
  const std::uint64_t whole = units / scale;
  const int integer_digits = digit_count(whole);
  put_number_start(line, field, integer_digits, negative);
  line.put_digits(whole, integer_digits);
  if (field.point) {
    line.put('.');
    line.put_digits(units % scale, field.after);
  }
}

// A number in a number field: its 16-digit decimal rounding, rounded again to
// the field's decimals, a half going up.
void put_number(LineWriter& line, const TemplateField& field, double x) {
  const DecimalDigits raw = decimal_digits(x);
  const int m = raw.point + field.after;
  if (m < 0 || raw.n == 0) {
    put_units(line, field, 0, raw.negative);  // shown as zero, its sign kept
    return;
  }
  if (m <= kFormDigits && field.after < kFormDigits) {
    // In whole units of 10^-decimals, a carry into a new digit needs no care.
    const auto cut = static_cast<std::size_t>(kFormDigits - m);
    const std::uint64_t units =
        cut == 0 ? raw.n : (raw.n + 5 * kPowersOfTen[cut - 1]) / kPowersOfTen[cut];
    put_units(line, field, units, raw.negative);
    return;
  }
  // Many digits kept: the same rounding on the digit string.
  const DecimalForm form = round_digits(form_of(raw), m);
  const bool zero = form.is_zero();
  const int k = form.point;
  const int integer_digits = zero ? 0 : std::max(k, 0);
  const std::string_view digits = zero ? std::string_view{} : form.digit_string();
  const auto used = std::min(static_cast<std::size_t>(integer_digits), digits.size());
  put_number_start(line, field, integer_digits, form.negative);
  line.put(digits.substr(0, used));
  line.fill(static_cast<std::size_t>(integer_digits) - used, '0');
  if (field.point) {
    line.put('.');
    const auto width = static_cast<std::size_t>(field.after);
    std::size_t written = 0;
    if (!zero && k < 0) {
      written = std::min(width, static_cast<std::size_t>(-k));
      line.fill(written, '0');
    }
    const std::string_view rest = digits.substr(used);
    line.put(rest);
    written += rest.size();
    line.fill(width - std::min(width, written), '0');
  }
}

void put_text(LineWriter& line, const TemplateField& field, std::string_view t) {
  const std::size_t kept = std::min(t.size(), field.width);
  line.put(t.substr(0, kept));
  line.fill(field.width - kept, ' ');
}

// Writes out the line as far as it got, then raises.
[[noreturn]] void fail(OutputChannel& channel, const LineWriter& line, int number,
                       Site where = Site::current()) {
  write_bytes(channel, line.text());
  raise_error(number, where);
}

}  // namespace

void fill_fields(OutputChannel& channel, std::string_view pattern,
                 std::span<const TemplateField> fields,
                 std::initializer_list<TemplateValue> values) {
  // Each value writes at most the template once more and its number.
  LineWriter line(values.size() * (pattern.size() + kWidestNumber) + pattern.size());
  std::size_t next = 0;  // the field the next value goes into
  bool pending = false;  // a field is waiting for a value
  for (const TemplateValue& value : values) {
    if (!pending) {
      if (fields.empty()) fail(channel, line, kIllegalFunctionCall);
      next = 0;
      line.put(pattern.substr(0, fields[0].start));
      if (fields[0].too_wide) fail(channel, line, kIllegalFunctionCall);
    }
    const TemplateField& field = fields[next];
    const bool is_text = value.kind == TemplateValue::Kind::kText;
    if (is_text != (field.kind == TemplateField::Kind::kText)) {
      fail(channel, line, kTypeMismatch);
    }
    switch (value.kind) {
      case TemplateValue::Kind::kSingle:
        put_number(line, field, static_cast<double>(value.single));
        break;
      case TemplateValue::Kind::kDouble:
        put_number(line, field, value.dbl);
        break;
      case TemplateValue::Kind::kText:
        put_text(line, field, value.text);
        break;
    }
    const std::size_t literal_start = field.start + field.width;
    pending = next + 1 < fields.size();
    if (pending) {
      ++next;
      line.put(pattern.substr(literal_start, fields[next].start - literal_start));
      if (fields[next].too_wide) fail(channel, line, kIllegalFunctionCall);
    } else {
      line.put(pattern.substr(literal_start));
    }
  }
  write_bytes(channel, line.text());
  end_line(channel);
}

void fill_template(OutputChannel& channel, std::string_view pattern,
                   std::initializer_list<TemplateValue> values) {
  std::vector<TemplateField> fields(find_fields(pattern, nullptr, 0));
  find_fields(pattern, fields.data(), fields.size());
  fill_fields(channel, pattern, fields, values);
}

}  // namespace tarnweld
