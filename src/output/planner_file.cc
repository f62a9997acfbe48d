#include "output/planner_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/decimal_digits.h"
#include "text/number_text.h"
#include "text/powers_of_ten.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

struct PlannerField {
  std::size_t offset;
  std::size_t width;
};

constexpr PlannerField kTypeCodeField{0, 1};
constexpr PlannerField kIdentField{1, 5};
constexpr PlannerField kBaseNameField{28, 8};
constexpr PlannerField kNorthField{36, 5};
constexpr PlannerField kEastField{41, 5};
constexpr PlannerField kFrequencyField{50, 6};

// The record's blanks with the base name in its field.
PlannerRecord blank_record(std::string_view base_name) {
  PlannerRecord record;
  record.fill(kBlank);
  std::memcpy(record.data() + kBaseNameField.offset, base_name.data(),
              std::min(base_name.size(), kBaseNameField.width));
  return record;
}

// The widest whole number put_whole_digits writes: seven digits.
constexpr std::uint32_t kDigitsLimit = 100'000'000;

// The digits of the whole number v, left-aligned in a field of `Width`
// bytes, cut to it or padded with blanks: the text the free-format number
// text of v is without its blank. A number whose digits fit the field is
// written into it from the table of three digits, blanks behind; a wider
// one is cut from its digits.
template <std::size_t Width>
void put_whole_field(char* out, std::uint32_t v) {
  static_assert(Width >= 2 && Width <= 5);
  if (std::endian::native == std::endian::little && v < power_of_ten(Width)) [[likely]] {
    put_low_bytes(out, whole_left_bytes(v, static_cast<int>(Width)), Width);
    return;
  }
  // (Where the lowest byte is not stored first, a number that fits comes
  // this way too, with blanks behind.)
  std::array<char, 16> digits;
  digits.fill(kBlank);
  if (v == 0) {
    digits[0] = '0';
  } else if (v < kDigitsLimit) {
    put_whole_digits(digits.data(), v);
  } else {
    put_decimal_digits(digits.data(), v, decimal_digit_count(v));
  }
  std::memcpy(out, digits.data(), Width);
}

// The identifier: the type and the record number's text without its blank,
// cut to the field. A number below 10^7 is the digits the count holds (the
// text trim_blanks(number_text(n)) gives), put behind the type's bytes in
// one word with blanks behind them: the field is the word's first five
// bytes. A larger number takes that text of the single it is.
void put_ident_field(char* out, const NavaidEntry& entry) {
  constexpr std::size_t kWidth = kIdentField.width;
  constexpr int kWidestNumber = 7;  // digits of number_text's whole numbers
  const std::uint32_t n = entry.sequence;
  const int count = entry.sequence.digit_count();
  const auto type_size = static_cast<int>(std::min(entry.type_text.size(), kWidth));
  if (std::endian::native == std::endian::little && count >= 1 && count <= kWidestNumber)
      [[likely]] {
    std::array<char, kFieldReach> type;
    entry.type_text.put_field<kFieldReach>(type.data());
    std::uint64_t type_bytes = 0;
    std::memcpy(&type_bytes, type.data(), sizeof type_bytes);
    const std::uint64_t type_and_digits =
        (type_bytes & low_bytes_mask(type_size)) | entry.sequence.digit_bytes() << (8 * type_size);
    const int used = std::min(type_size + count, static_cast<int>(kWidth));
    put_low_bytes(out, left_aligned({type_and_digits, used}, static_cast<int>(kWidth)),
                  static_cast<int>(kWidth));
    return;
  }
  // Built in blanks as wide as the field and the seven digits a whole
  // number can put behind the type, so that the field is one copy of its
  // width.
  constexpr std::size_t kDigitsRoom = 8;
  std::array<char, kWidth + kDigitsRoom> ident;
  entry.type_text.put_field<kWidth>(ident.data());
  std::memset(ident.data() + kWidth, kBlank, kDigitsRoom);
  char* const behind_type = ident.data() + type_size;
  constexpr std::uint32_t kWholeLimit = 10'000'000;  // number_text's whole numbers
  if (n == 0) {
    *behind_type = '0';
  } else if (n < kWholeLimit) {
    put_whole_digits(behind_type, n);
  } else {
    const ShortText text = number_text(static_cast<float>(n));  // n >= 10^7
    const std::string_view number = trim_blanks(text.view());
    std::memcpy(behind_type, number.data(), std::min(number.size(), kWidth));
  }
  std::memcpy(out, ident.data(), kWidth);
}

// Writes the entry's values into their fields, each at its full width: a
// text held in blanks is one copy of the width, a whole number its digits
// over blanks. The grid numbers are the whole 256ths rounded, a half up.
void put_entry_fields(PlannerRecord& record, const NavaidEntry& entry) {
  char* const out = record.data();
  entry.type_code.put_field<kTypeCodeField.width>(out + kTypeCodeField.offset);
  put_ident_field(out + kIdentField.offset, entry);
  put_whole_field<kNorthField.width>(out + kNorthField.offset,
                                     whole_grid_number(entry.north_256ths));
  put_whole_field<kEastField.width>(out + kEastField.offset, whole_grid_number(entry.east_256ths));
  entry.frequency_text.put_field<kFrequencyField.width>(out + kFrequencyField.offset);
}

}  // namespace

PlannerRecord planner_record(const NavaidEntry& entry, std::string_view base_name) {
  PlannerRecord record = blank_record(base_name);
  put_entry_fields(record, entry);
  return record;
}

PlannerWriter planner_writer(OutputFile& file, std::string_view base_name) {
  return PlannerWriter{&file, blank_record(base_name)};
}

void write_planner_record(PlannerWriter& planner, const NavaidEntry& entry) {
  put_entry_fields(planner.record, entry);
  write_through(*planner.file, std::string_view(planner.record.data(), planner.record.size()));
}

}  // namespace tarnweld
