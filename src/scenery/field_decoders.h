// Byte-string access and the decoders of the scenery file's fields.
//
// A byte string is a view of bytes whose positions count from 1: the
// navaid section, a record cut from it, a field cut from a record. Reading
// past the end of a record or of the section always shows here, as a short
// or empty string on which `byte_value` fails with error 5.
//
//   decoder                 reads                             gives
//   word_value              2 bytes, little-endian            0 to 65535
//   bcd_value               1 byte, two packed digits         0 to 165
//   grid_shift              a stored grid word w              (w + 16384) mod 65536
//   grid_coordinate         [fraction byte F] + grid word     shifted word + F/256
//   grid_in_256ths          fraction byte F + grid word       (shifted word) * 256 + F
//   header_grid_coordinate  4 bytes: low word, high word      shifted high + low/65536
//   whole_grid_value        grid value v >= 0                 v rounded, a half up
//   ndb_frequency_text      two BCD values                    "100 * upper + lower"
//
// Every result is a whole number or a multiple of 1/65536, held exactly.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "errors/run_error.h"
#include "text/short_text.h"

namespace tarnweld {

using ByteString = std::span<const std::uint8_t>;

// The bytes of s from position p on, at most n of them; empty when p lies
// beyond the end. Error 5 for p < 1 or n < 0.
// Example: of a 3-byte string, position 3 for 2 bytes gives its last byte.
// (Defined here, like the value of a byte and of a word below: the
// decoders call them for every field of every record.)
[[nodiscard]] inline ByteString take_bytes(ByteString s, long p, long n,
                                           Site where = Site::current()) {
  if (p < 1 || n < 0) raise_error(kIllegalFunctionCall, where);
  const auto start = static_cast<std::size_t>(p - 1);
  if (start >= s.size()) return {};
  return s.subspan(start, std::min(static_cast<std::size_t>(n), s.size() - start));
}

// A field of a record: its position (from 1, the record's first byte at 1)
// and its width in bytes, as the scenery format describes it.
struct RecordField {
  long position;
  long width;
};

// The bytes of the field in record r; short or empty where r ends first.
[[nodiscard]] inline ByteString take_field(ByteString r, RecordField field,
                                           Site where = Site::current()) {
  return take_bytes(r, field.position, field.width, where);
}

// The value 0-255 of the first byte. Error 5 for an empty string.
[[nodiscard]] inline int byte_value(ByteString s, Site where = Site::current()) {
  if (s.empty()) raise_error(kIllegalFunctionCall, where);
  return s[0];
}

// The position (from 1) where t first occurs in s, or 0.
[[nodiscard]] long find_text(ByteString s, ByteString t);

// The little-endian word in the first two bytes: the high byte is taken
// first, so a string of one byte fails on it. Example: 34 12 gives 4660.
[[nodiscard]] inline float word_value(ByteString s, Site where = Site::current()) {
  const int high = byte_value(take_bytes(s, 2, 1, where), where);
  const int low = byte_value(take_bytes(s, 1, 1, where), where);
  return static_cast<float>(high * 256 + low);
}

// The two decimal digits packed into a byte x (0-255), with no test that a
// nibble is a digit. Example: 0x47 gives 47, 0xA0 100, 0xFF 165.
[[nodiscard]] constexpr int bcd_of(int x) { return ((x & 0xF0) / 16) * 10 + (x & 0x0F); }

// The same of the first byte of s.
[[nodiscard]] inline float bcd_value(ByteString s, Site where = Site::current()) {
  return static_cast<float>(bcd_of(byte_value(s, where)));
}

// The byte and the little-endian word of a field that lies inside record r
// (its caller has found r whole): read at their places, with no test.
[[nodiscard]] inline int whole_field_byte(ByteString r, RecordField field) {
  return r[static_cast<std::size_t>(field.position - 1)];
}
[[nodiscard]] inline int whole_field_word(ByteString r, RecordField field) {
  const auto at = static_cast<std::size_t>(field.position - 1);
  return r[at + 1] * 256 + r[at];
}

// The grid value a stored word stands for: 0 is 16384, 49152 is 0.
[[nodiscard]] inline float grid_shift(float word) {
  constexpr float kGridOffset = 16384;  // the grid value of the stored word 0
  constexpr float kGridWrap = 49152;    // the stored word of grid value 0
  return word < kGridWrap ? word + kGridOffset : word - kGridWrap;
}

// A grid value of a word alone (marker and communication records).
[[nodiscard]] double grid_coordinate(ByteString word, Site where = Site::current());

// The same in 256ths. Example: the word 0 gives 4194304 (16384 * 256).
[[nodiscard]] inline std::uint32_t grid_in_256ths(ByteString word, Site where = Site::current()) {
  constexpr std::uint32_t kFractionUnit = 256;
  return static_cast<std::uint32_t>(grid_shift(word_value(word, where))) * kFractionUnit;
}

// The range word of a field, 0 to 65535.
[[nodiscard]] inline std::uint16_t range_word(ByteString field, Site where = Site::current()) {
  return static_cast<std::uint16_t>(word_value(field, where));
}

// The grid value of a word and the fraction byte in front of it as a whole
// number of 256ths, from which the value and its whole number are found in
// integers. The word is read first. Example: fraction 128 and word 0 give
// 4194432 (16384.5 * 256).
[[nodiscard]] inline std::uint32_t grid_in_256ths(ByteString fraction, ByteString word,
                                                  Site where = Site::current()) {
  constexpr std::uint32_t kFractionUnit = 256;  // a record's fraction byte, in 1/256
  const auto whole = static_cast<std::uint32_t>(grid_shift(word_value(word, where)));
  return whole * kFractionUnit + static_cast<std::uint32_t>(byte_value(fraction, where));
}

// The same of a fraction byte's and a grid word's values (0-255, 0-65535),
// in integers: grid_shift of a word is the word plus 16384, modulo 65536.
[[nodiscard]] inline std::uint32_t grid_in_256ths(int fraction, int word) {
  constexpr std::uint32_t kFractionUnit = 256;
  constexpr std::uint32_t kGridOffset = 16384;  // grid_shift's, of the stored word 0
  constexpr std::uint32_t kWordValues = 65536;
  const std::uint32_t whole = (static_cast<std::uint32_t>(word) + kGridOffset) % kWordValues;
  return whole * kFractionUnit + static_cast<std::uint32_t>(fraction);
}

// The same grid value. Example: fraction 128 and word 0 give 16384.5.
[[nodiscard]] inline double grid_coordinate(ByteString fraction, ByteString word,
                                            Site where = Site::current()) {
  constexpr double kFractionUnit = 256;
  return grid_in_256ths(fraction, word, where) / kFractionUnit;  // exact
}

// The whole number of a grid value in 256ths, a half going up: what
// whole_grid_value gives for the value. The 256ths' bit of a half is the
// carry, so no sum can overflow. Example: 4194432 gives 16385.
[[nodiscard]] constexpr std::uint32_t whole_grid_number(std::uint32_t in_256ths) {
  return (in_256ths >> 8) + ((in_256ths >> 7) & 1);
}

// The grid value of a 4-byte header field. Example: 00 80 00 00 gives 16384.5.
[[nodiscard]] double header_grid_coordinate(ByteString field, Site where = Site::current());

// A range word (units of 256 metres) in nautical miles of 1852 metres,
// rounded to a single once. Example: 1852 gives 256.
// (Defined here: every record line reads its range.)
[[nodiscard]] inline float range_nautical_miles(float range_word) {
  // The product is exact; the quotient of such whole numbers never lies close
  // enough to a single's halfway point for rounding through a double to
  // differ from rounding the exact quotient once.
  constexpr double kRangeUnitMetres = 256;
  constexpr double kMetresPerNauticalMile = 1852;
  return static_cast<float>(static_cast<double>(range_word) * kRangeUnitMetres /
                            kMetresPerNauticalMile);
}

// The frequency of a VOR, ILS or communication record from its two BCD
// values: (100 + upper) + lower / 100, the double nearest that value.
// Example: lower 90, upper 13 give 113.9.
[[nodiscard]] double radio_frequency(float lower, float upper);

// The frequency text of those two BCD values: the free-format number text
// of radio_frequency(lower, upper) without blanks. Example: lower 90, upper
// 13 give "113.9"; lower 0, upper 9 give "109".
[[nodiscard]] ShortText radio_frequency_text(float lower, float upper);

// The frequency text of an NDB record from its two BCD values: the
// free-format number text of 100 * upper + lower without blanks. Example:
// lower 50, upper 3 give "350".
[[nodiscard]] ShortText ndb_frequency_text(float lower, float upper);

// The same two texts of two BCD values given as the whole numbers of the
// record's bytes (0 to 165 each, bcd_of): no test that they are such
// numbers. Example: ndb_frequency_text(50, 3) gives "350".
[[nodiscard]] ShortText radio_frequency_text(int lower, int upper);
[[nodiscard]] ShortText ndb_frequency_text(int lower, int upper);

// The same texts written over `text`, in place: a decoder's entry takes
// them with no copy.
void put_radio_frequency_text(ShortText& text, int lower, int upper);
void put_ndb_frequency_text(ShortText& text, int lower, int upper);

// v as a whole number, a half going up. Example: 16384.5 gives 16385.
[[nodiscard]] float whole_grid_value(double v);

}  // namespace tarnweld
