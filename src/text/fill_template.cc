#include "text/fill_template.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "errors/line_end.h"
#include "errors/run_error.h"
#include "text/decimal_digits.h"
#include "text/decimal_form.h"
#include "text/round_digits.h"
#include "text/short_decimal.h"

namespace tarnweld {
namespace {

// The widest number a field can receive: "%", a sign, 309 integer digits of
// the largest double, a point and 24 decimals, with room to spare.
constexpr std::size_t kWidestNumber = 352;

// A fill may write this many bytes ahead of the position it gives back.
constexpr std::size_t kFillAhead = 32;

char* put_fill(char* p, std::size_t count, char c) {
  // A fill of up to kFillAhead is written as kFillAhead bytes, a store of
  // fixed size in place of a call: saves about 55 instructions a record
  // (callgrind, "walk" piece). The bytes behind the fill are overwritten by
  // what follows or left out of the line.
  if (count <= kFillAhead) {
    std::memset(p, c, kFillAhead);
  } else {
    std::memset(p, c, count);
  }
  return p + count;
}

char* put_chars(char* p, std::string_view text) { return std::copy(text.begin(), text.end(), p); }

// The sign and the blanks or the "%" in front of a number's integer digits.
// (This and put_fixed are inline so as to be built into put_number: that
// saves about 110 instructions a record, callgrind's "walk" piece.)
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

// A value of `whole` and `fraction` units of 10^-decimals.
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

// The plain road, right for every value: the 16 digits rounded to the
// field's decimals on their digit string.
char* put_digits(char* p, const TemplateField& field, const DecimalDigits& raw) {
  const int m = raw.point + field.after;  // the digits the field keeps
  if (m < 0 || raw.n == 0) return put_fixed(p, field, 0, 0, raw.negative);  // zero, sign kept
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

// A number in a number field: its 16-digit decimal rounding, rounded again to
// the field's decimals, a half going up. Writes at most kWidestNumber bytes
// (and may write kFillAhead bytes ahead of the position it gives back).
char* put_number(char* p, const TemplateField& field, double x) {
  // A short decimal (a grid value, a whole number) is its own 16-digit
  // form: rounded in its own units it needs no digits made first, which
  // saves about 90 instructions a record (callgrind, "walk" piece). The
  // digit-string road below gives the same text (fill_template_test.cc).
  if (ShortDecimal exact; field.after < kFormDigits && short_decimal(x, exact)) {
    const int extra = exact.places - field.after;  // places behind the field's
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
    if (extra <= 0) {
      const std::uint64_t one = power_of_ten(exact.places);
      whole = exact.units / one;
      fraction = exact.units % one * power_of_ten(-extra);
    } else if (extra <= kFormDigits) {
      const std::uint64_t units = (exact.units + 5 * power_of_ten(extra - 1)) / power_of_ten(extra);
      const std::uint64_t scale = power_of_ten(field.after);
      whole = units / scale;
      fraction = units % scale;
    }  // else: below 10^16 units of 10^-(decimals + 17), less than half a unit: zero
    return put_fixed(p, field, whole, fraction, exact.negative);
  }
  const DecimalDigits raw = decimal_digits_scaled(x);
  const int m = raw.point + field.after;  // the digits the field keeps
  if (raw.n != 0 && m >= 0 && m <= kFormDigits && field.after < kFormDigits) {
    // The rounding in whole units of 10^-decimals, where they fit in 64
    // bits; a carry into a new digit needs no care. Saves about 670
    // instructions a record over the digit-string road (callgrind, "walk").
    const int cut = kFormDigits - m;
    const std::uint64_t units =
        cut == 0 ? raw.n : (raw.n + 5 * power_of_ten(cut - 1)) / power_of_ten(cut);
    const std::uint64_t scale = power_of_ten(field.after);
    return put_fixed(p, field, units / scale, units % scale, raw.negative);
  }
  return put_digits(p, field, raw);
}

// A text, cut to the field's width or padded with blanks.
char* put_text(char* p, const TemplateField& field, std::string_view text) {
  const std::size_t kept = std::min(text.size(), field.width);
  p = put_chars(p, text.substr(0, kept));
  return put_fill(p, field.width - kept, ' ');
}

}  // namespace

std::string detail::number_by_digits(const TemplateField& field, double x) {
  std::array<char, kWidestNumber + kFillAhead> text;
  const char* const end = put_digits(text.data(), field, decimal_digits(x));
  return std::string(text.data(), static_cast<std::size_t>(end - text.data()));
}

void fill_fields(std::string& line, std::string_view pattern, std::span<const TemplateField> fields,
                 std::initializer_list<TemplateValue> values) {
  // Each value writes at most the template once more and its number; a
  // copy or a fill may write ahead of the position it gives back.
  constexpr std::size_t kCopyAhead = 16;
  static_assert(kCopyAhead <= kFillAhead);
  const std::size_t bound = values.size() * (pattern.size() + kWidestNumber) + pattern.size() +
                            kLineEnd.size() + kFillAhead;
  // The line is built on the stack where its bound fits, and appended whole;
  // a longer one is built in place, in `line` grown by the bound. Growing
  // the string clears every byte of the bound: the stack saves about 2,600
  // instructions a record (callgrind, "walk" piece).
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
    // A run of up to kCopyAhead is copied as kCopyAhead bytes where the
    // template has them, a copy of fixed size in place of a call: saves
    // about 120 instructions a record (callgrind, "walk" piece). What lands
    // behind the run is overwritten or left out of the line.
    const std::size_t count = to - from;
    if (count <= kCopyAhead && pattern.size() - from >= kCopyAhead) {
      std::memcpy(p, pattern.data() + from, kCopyAhead);
      p += count;
    } else {
      p = put_chars(p, pattern.substr(from, count));
    }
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
    p = is_text ? put_text(p, field, value.text) : put_number(p, field, value.number);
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
