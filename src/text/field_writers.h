// The writers of one field of a line template into a buffer its caller
// owns: a number as field_number rounds it to the field's places, a text cut
// or padded to the field's width. The fill of any template
// (fill_template.cc) and the fill of one known when the program is built
// (fill_template.h) both write their fields with these, which are defined
// here so that a field whose shape is known is written with its shape built
// in.
//
// Each gives the position behind what it wrote and stores nothing beyond
// it. A number takes at most kWidestNumber bytes, a text field its width.
// Example: "###.#" with 12.25 writes " 12.3".
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "text/decimal_digits.h"
#include "text/field_number.h"
#include "text/template_fields.h"

namespace tarnweld::field_writers {

// The widest number a field can receive: "%", a sign, 309 integer digits of
// the largest double, a point and 24 decimals, with room to spare.
inline constexpr std::size_t kWidestNumber = 352;

inline char* put_fill(char* p, std::size_t count, char c) {
  std::memset(p, c, count);
  return p + count;
}

inline char* put_chars(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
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

// The lanes of digits that a field's positions (at most eight) and places
// (at most four) are made from, all at once.
inline constexpr int kLanes = 8;
inline constexpr int kFractionLanes = 4;

// Whether put_number_in_lanes takes the number: not negative, at the
// field's places (at most four), fitting a field of one to eight positions.
// Every value of a record line is such a number.
[[nodiscard]] inline bool fits_lanes(const TemplateField& field, const FieldNumber& number) {
  return std::endian::native == std::endian::little && number.scale == -field.after &&
         field.after <= kFractionLanes && field.before >= 1 && field.before <= kLanes &&
         !number.negative && number.units < power_of_ten(field.before + field.after);
}

// The positions before the point of a field of 1 to 8 of them for a whole
// part below 10^before, the leading zeros but the last made blanks: up to
// six from the table of three digits, more from the lanes of their digits
// at once. The lanes hold the first digit in their lowest byte, which is
// the first in memory where the lowest byte is stored first.
inline char* put_whole_positions(char* p, int before, std::uint32_t whole) {
  constexpr int kTableReach = 6;
  if (before <= kTableReach) {
    put_low_bytes(p, whole_position_bytes(whole, before), before);
    return p + before;
  }
  const std::uint64_t lanes = eight_digit_lanes(whole);
  // The leading zero lanes, but never the last: a whole part of 0 shows "0".
  const int zeros = std::countr_zero(lanes | 1ULL << (8 * (kLanes - 1))) / 8;
  const std::uint64_t blanks = (1ULL << (8 * zeros)) - 1;
  const std::uint64_t positions =
      (((lanes + kZeroLanes) & ~blanks) | (kBlankBytes & blanks)) >> (8 * (kLanes - before));
  put_low_bytes(p, positions, before);
  return p + before;
}

// A number that fits_lanes: its positions, then the point and the places
// from the lanes of their digits.
inline char* put_number_in_lanes(char* p, const TemplateField& field, const FieldNumber& number) {
  const int places = field.after;
  const std::uint64_t one = power_of_ten(places);
  const auto whole = static_cast<std::uint32_t>(number.units / one);
  const auto fraction = static_cast<std::uint32_t>(number.units - whole * one);
  p = put_whole_positions(p, field.before, whole);
  if (field.point) {
    *p++ = '.';
    if (places == 1) {  // one digit needs no lanes
      *p++ = static_cast<char>('0' + fraction);
    } else if (places > 1) {
      const std::uint32_t digits =
          (four_digit_lanes(fraction) + 0x3030'3030U) >> (8 * (kFractionLanes - places));
      put_low_bytes(p, digits, places);
      p += places;
    }
  }
  return p;
}

// The four places of each number of 256ths below 1, f / 256 rounded half
// up ((f * 10^4 + 128) / 256, at most 9961, so nothing carries into the
// whole part), as the ASCII digits of one word, the first in its lowest
// byte: a table built once.
inline constexpr std::array<std::uint32_t, 256> kFourPlacesOf256ths = [] {
  std::array<std::uint32_t, 256> places{};
  for (std::uint32_t f = 0; f < places.size(); ++f) {
    places[f] = four_digit_lanes((f * 10'000 + 128) >> 8) + 0x3030'3030U;
  }
  return places;
}();

// Whether x, at least 0, is a whole number of 256ths below 2^24 of them,
// as every grid value of a record is; sets `in_256ths` to it.
[[nodiscard]] inline bool is_256ths(double x, std::uint32_t& in_256ths) {
  constexpr double kFractionUnit = 256;
  constexpr double kTwo24 = 16'777'216.0;
  const double scaled = x * kFractionUnit;  // exact: a power of two
  if (!(scaled >= 0 && scaled < kTwo24)) return false;
  in_256ths = static_cast<std::uint32_t>(scaled);
  return static_cast<double>(in_256ths) == scaled;
}

// Whether put_256ths takes the field: one of four places behind a point
// and one to eight positions, as the grid columns of the listing are.
[[nodiscard]] constexpr bool takes_256ths(const TemplateField& field) {
  return std::endian::native == std::endian::little && field.point && field.after == 4 &&
         field.before >= 1 && field.before <= kLanes;
}

// A number of 256ths whose whole part fits the positions, in a field that
// takes_256ths: the positions of its whole part and the four places of its
// 256ths from their table, which is field_number's rounding of the value
// (a half up, the value being exact) with no multiplication up to the places
// and no split of the units.
inline char* put_256ths(char* p, const TemplateField& field, std::uint32_t in_256ths) {
  p = put_whole_positions(p, field.before, in_256ths >> 8);
  *p++ = '.';
  const std::uint32_t places = kFourPlacesOf256ths[in_256ths & 0xFF];
  std::memcpy(p, &places, sizeof places);
  return p + sizeof places;
}

// Any number: the units split at the point, the sign, blanks or "%" in
// front, and zeros where the 16 digits end before the field's places
// (scale above -places) or before the point.
inline char* put_split_number(char* p, const TemplateField& field, const FieldNumber& number) {
  const int places = field.after;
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

// A number in a number field, as field_number rounds it to the field's
// places. Writes at most kWidestNumber bytes.
[[gnu::always_inline]] inline char* put_field_number(char* p, const TemplateField& field,
                                                     const FieldNumber& number) {
  if (fits_lanes(field, number)) return put_number_in_lanes(p, field, number);
  return put_split_number(p, field, number);
}

// A single or a double in a number field: put_field_number of its
// rounding.
template <class Number>
[[gnu::always_inline]] inline char* put_number(char* p, const TemplateField& field, Number x) {
  if constexpr (std::is_same_v<Number, double>) {
    std::uint32_t in_256ths = 0;
    if (takes_256ths(field) && is_256ths(x, in_256ths) &&
        (in_256ths >> 8) < power_of_ten(field.before)) {
      return put_256ths(p, field, in_256ths);
    }
  }
  return put_field_number(p, field, field_number(x, field.after));
}

// A text, cut to the field's width or padded with blanks: the field
// blanked, then the text's bytes over it.
inline char* put_text(char* p, const TemplateField& field, std::string_view text) {
  std::memset(p, ' ', field.width);
  std::memcpy(p, text.data(), std::min(text.size(), field.width));
  return p + field.width;
}

}  // namespace tarnweld::field_writers
