// The writers of one field of a line template into a buffer its caller
// owns: a number as field_number rounds it to the field's places, a text cut
// or padded to the field's width. The fill of any template
// (fill_template.cc) and the fill of one known when the program is built
// (fill_template.h) both write their fields with these, which are defined
// here so that a field whose shape is known is written with its shape built
// in.
//
// Each gives the position behind what it wrote. A writer may store up to
// kFillAhead bytes beyond that position (stores of fixed size in place of
// calls): the buffer has that room, and what lands there is overwritten by
// what follows or left out of the line. A number takes at most
// kWidestNumber bytes.
// Example: "###.#" with 12.25 writes " 12.3".
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/decimal_digits.h"
#include "text/field_number.h"
#include "text/short_copy.h"
#include "text/template_fields.h"

namespace tarnweld::field_writers {

// The widest number a field can receive: "%", a sign, 309 integer digits of
// the largest double, a point and 24 decimals, with room to spare.
inline constexpr std::size_t kWidestNumber = 352;

// A fill may write this many bytes ahead of the position it gives back.
inline constexpr std::size_t kFillAhead = 32;

inline char* put_fill(char* p, std::size_t count, char c) {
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

inline char* put_chars(char* p, std::string_view text) {
  return std::copy(text.begin(), text.end(), p);
}

// The bytes of a text: a short one as pieces of fixed size (short_copy.h),
// in place of a call that copies by count: saves about 50 instructions a
// record (callgrind, measure.py).
inline char* put_text_bytes(char* p, std::string_view text) {
  if (text.size() > kShortCopyLimit) return put_chars(p, text);
  copy_short(p, text.data(), text.size());
  return p + text.size();
}

// The sign and the blanks or the "%" in front of a number's integer digits.
// (This is inline so as to be built into put_field_number: that saves about 110
// instructions a record, callgrind's "walk" piece.)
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

// A number in a number field, as field_number rounds it to the field's
// places: the units split at the point, zeros for the places they do not
// reach. Writes at most kWidestNumber bytes (and may write kFillAhead bytes
// ahead of the position it gives back).
[[gnu::always_inline]] inline char* put_field_number(char* p, const TemplateField& field,
                                                     const FieldNumber& number) {
  const int places = field.after;
  // A value that is not negative and fits a field of at most eight positions
  // and four places, as every value of a record line does: the positions
  // from the lanes of the whole digits, the leading zeros but the last one
  // made blanks, and the places from the lanes of theirs, one store each.
  // Saves about 60 instructions a field over the digits counted and written
  // behind the blanks (callgrind, measure.py). The lanes hold the first digit
  // in their lowest byte, which is the first in memory where the lowest byte
  // is stored first.
  constexpr int kLanes = 8;
  constexpr int kFractionLanes = 4;
  if (std::endian::native == std::endian::little && number.scale == -places &&
      places <= kFractionLanes && field.before >= 1 && field.before <= kLanes && !number.negative &&
      number.units < power_of_ten(field.before + places)) {
    constexpr std::uint64_t kBlankLanes = 0x2020'2020'2020'2020ULL;
    const std::uint64_t one = power_of_ten(places);
    const auto whole = static_cast<std::uint32_t>(number.units / one);
    const auto fraction = static_cast<std::uint32_t>(number.units - whole * one);
    // (A field of at most four positions needs only four lanes, the half
    // of the work: they go into the upper half.)
    const std::uint64_t lanes = field.before <= kFractionLanes
                                    ? static_cast<std::uint64_t>(four_digit_lanes(whole)) << 32
                                    : eight_digit_lanes(whole);
    // The leading zero lanes, but never the last: a whole part of 0 shows "0".
    const int zeros = std::countr_zero(lanes | 1ULL << (8 * (kLanes - 1))) / 8;
    const std::uint64_t blanks = (1ULL << (8 * zeros)) - 1;
    const std::uint64_t positions = (((lanes + kZeroLanes) & ~blanks) | (kBlankLanes & blanks)) >>
                                    (8 * (kLanes - field.before));
    std::memcpy(p, &positions, sizeof positions);
    p += field.before;
    if (field.point) {
      *p++ = '.';
      if (places > 0) {
        const std::uint32_t digits =
            (four_digit_lanes(fraction) + 0x3030'3030U) >> (8 * (kFractionLanes - places));
        std::memcpy(p, &digits, sizeof digits);
        p += places;
      }
    }
    return p;
  }
  if (number.scale == -places && places < kFormDigits) {
    // The units are the field's digits: those before the point and the
    // places, written as one run of digits and the point put in after,
    // which saves a division and a second run (callgrind, measure.py).
    const int digits = std::max(decimal_digit_count(number.units), places);
    const int whole_digits = digits - places;
    p = put_number_start(p, field, whole_digits, number.negative);
    p = put_decimal_digits(p, number.units, digits);
    if (field.point) {
      // The places move one byte up, as two pieces read before either is
      // written (they overlap).
      char* const fraction = p - places;
      std::uint64_t low = 0;
      std::uint64_t high = 0;
      std::memcpy(&low, fraction, sizeof low);
      std::memcpy(&high, fraction + sizeof low, sizeof high);
      std::memcpy(fraction + 1, &low, sizeof low);
      std::memcpy(fraction + 1 + sizeof low, &high, sizeof high);
      *fraction = '.';
      ++p;
    }
    return p;
  }
  // The 16 digits end before the field's places (scale above -places):
  // the units split at the point, zeros where they do not reach.
  std::uint64_t whole = number.units;
  std::uint64_t fraction = 0;
  int fraction_digits = 0;  // the digits of `fraction`
  int whole_zeros = 0;      // the zeros behind the digits of `whole`
  if (number.scale >= 0) {
    whole_zeros = number.units == 0 ? 0 : number.scale;
  } else {
    fraction_digits = -number.scale;
    if (fraction_digits < kFormDigits) {
      const std::uint64_t one = power_of_ten(fraction_digits);
      whole = number.units / one;
      fraction = number.units % one;
    } else {  // units < 10^16 <= 10^fraction_digits
      whole = 0;
      fraction = number.units;
    }
  }
  const int whole_digits = whole == 0 ? 0 : decimal_digit_count(whole);
  p = put_number_start(p, field, whole_digits + whole_zeros, number.negative);
  p = put_decimal_digits(p, whole, whole_digits);
  p = put_fill(p, static_cast<std::size_t>(whole_zeros), '0');
  if (field.point) {
    *p++ = '.';
    p = put_decimal_digits(p, fraction, fraction_digits);
    // (field_number's scale is never below -places.)
    if (places > fraction_digits) {
      p = put_fill(p, static_cast<std::size_t>(places - fraction_digits), '0');
    }
  }
  return p;
}

// A single or a double in a number field: put_field_number of its
// rounding.
template <class Number>
[[gnu::always_inline]] inline char* put_number(char* p, const TemplateField& field, Number x) {
  return put_field_number(p, field, field_number(x, field.after));
}

// A text, cut to the field's width or padded with blanks.
inline char* put_text(char* p, const TemplateField& field, std::string_view text) {
  const std::size_t kept = std::min(text.size(), field.width);
  p = put_text_bytes(p, text.substr(0, kept));
  return put_fill(p, field.width - kept, ' ');
}

}  // namespace tarnweld::field_writers
