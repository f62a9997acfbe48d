#include "text/fill_template.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "text/decimal_digits.h"
#include "text/decimal_form.h"
#include "text/round_digits.h"
#include "text/short_decimal.h"
#include "text/run_error.h"

namespace tarnweld {
namespace {

// The widest number a field can receive: "%", a sign, 309 integer digits of
// the largest double, a point and 24 decimals, with room to spare.
constexpr std::size_t kWidestNumber = 352;

// Lines of this size or less are built on the stack.
constexpr std::size_t kLocalLine = 4096;

// A writer below may write up to this many bytes beyond the position it
// gives back: a few fixed-size stores cost less than a call that copies or
// fills an exact count. The line buffer has room for them behind any line,
// and what lands there is overwritten by what follows or left out of the
// line, which ends at the last position given back.
constexpr std::size_t kAhead = 32;
constexpr std::size_t kCopyAhead = 16;  // the part of kAhead a copy takes
static_assert(kCopyAhead <= kAhead && kCopyAhead <= kShortTextCapacity);

// The line is built in a buffer of its own and written out whole at its end
// (or where it fails): on the stack, or on the heap for a line that could
// grow longer. The writers below take and give the write position, which so
// stays in a register: a store through a char pointer could alias anything.
class LineBuffer {
 public:
  explicit LineBuffer(std::size_t bound) {
    if (bound + kAhead > local_.size()) {
      heap_.resize(bound + kAhead);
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
  // An empty view may hold no pointer at all, which memcpy must not get.
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// The template's characters from `from` to `to`.
char* put_literal(char* p, std::string_view pattern, std::size_t from, std::size_t to) {
  const std::size_t count = to - from;
  if (count <= kCopyAhead && pattern.size() - from >= kCopyAhead) {
    std::memcpy(p, pattern.data() + from, kCopyAhead);  // the pattern has them
    return p + count;
  }
  if (count < kCopyAhead) {  // the template's last characters
    for (std::size_t i = 0; i < count; ++i) p[i] = pattern[from + i];
    return p + count;
  }
  return put_chars(p, pattern.substr(from, count));
}

char* put_fill(char* p, std::size_t count, char c) {
  if (count <= kAhead) {
    std::memset(p, c, kAhead);
  } else {
    std::memset(p, c, count);
  }
  return p + count;
}

// The sign and the blanks or the "%" in front of a number's integer digits.
inline char* put_number_start(char* p, const TemplateField& field, int integer_digits,
                              bool negative) {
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

// A value of `whole` and `fraction` units of 10^-decimals (below 10^F).
inline char* put_fixed(char* p, const TemplateField& field, std::uint64_t whole,
                       std::uint64_t fraction, bool negative) {
  const int integer_digits = decimal_digit_count(whole);
  p = put_number_start(p, field, integer_digits, negative);
  p = put_decimal_digits(p, whole, integer_digits);
  if (field.point) {
    *p++ = '.';
    p = put_decimal_digits(p, fraction, field.after);
  }
  return p;
}

// A number in a number field: its 16-digit decimal rounding, rounded again to
// the field's decimals, a half going up.
char* put_number(char* p, const TemplateField& field, double x) {
  ShortDecimal exact;
  if (field.after < kFormDigits && short_decimal(x, exact)) {
    // The value is its own 16-digit form, so rounding that to the field's
    // decimals is rounding the value: in whole units of 10^-decimals, a half
    // going up, and a carry into a new digit needs no care.
    const int extra = exact.places - field.after;  // places behind the field's
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
    if (extra <= 0) {
      const std::uint64_t one = power_of_ten(exact.places);
      whole = exact.units / one;
      fraction = exact.units % one * power_of_ten(-extra);
    } else if (extra <= kFormDigits) {
      const auto cut = static_cast<std::size_t>(extra);
      const std::uint64_t units = (exact.units + 5 * power_of_ten(static_cast<int>(cut) - 1)) / power_of_ten(static_cast<int>(cut));
      whole = units / power_of_ten(field.after);
      fraction = units % power_of_ten(field.after);
    }  // else: below 10^16 units of 10^-(decimals + 17), less than half a unit: zero
    return put_fixed(p, field, whole, fraction, exact.negative);
  }
  // Any other value: from its 16 digits, found by scaling (which is right
  // for every value).
  const DecimalDigits raw = decimal_digits_scaled(x);
  const int m = raw.point + field.after;
  if (m < 0 || raw.n == 0) return put_fixed(p, field, 0, 0, raw.negative);  // zero, sign kept
  if (m <= kFormDigits && field.after < kFormDigits) {
    // In whole units of 10^-decimals, a carry into a new digit needs no care.
    const auto cut = static_cast<std::size_t>(kFormDigits - m);
    const std::uint64_t units =
        cut == 0 ? raw.n : (raw.n + 5 * power_of_ten(static_cast<int>(cut) - 1)) / power_of_ten(static_cast<int>(cut));
    const std::uint64_t scale = power_of_ten(field.after);
    return put_fixed(p, field, units / scale, units % scale, raw.negative);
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

char* put_text(char* p, const TemplateField& field, const TemplateValue& value) {
  const std::string_view t = value.text;
  const std::size_t kept = std::min(t.size(), field.width);
  if (value.held_short && kept <= kCopyAhead) {
    std::memcpy(p, t.data(), kCopyAhead);  // the short text's storage has them
    p += kept;
  } else {
    p = put_chars(p, t.substr(0, kept));
  }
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
      p = put_literal(p, pattern, 0, fields[0].start);
      if (fields[0].too_wide) fail(channel, start, p, kIllegalFunctionCall);
    }
    const TemplateField& field = fields[next];
    const bool is_text = value.kind == TemplateValue::Kind::kText;
    if (is_text != (field.kind == TemplateField::Kind::kText)) {
      fail(channel, start, p, kTypeMismatch);
    }
    p = is_text ? put_text(p, field, value) : put_number(p, field, value.number);
    const std::size_t literal_start = field.start + field.width;
    pending = next + 1 < fields.size();
    if (pending) {
      ++next;
      p = put_literal(p, pattern, literal_start, fields[next].start);
      if (fields[next].too_wide) fail(channel, start, p, kIllegalFunctionCall);
    } else {
      p = put_literal(p, pattern, literal_start, pattern.size());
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
