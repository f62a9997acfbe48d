#include "output/listing_file.h"

#include <array>
#include <cstdint>
#include <string>

#include "text/decimal_digits.h"
#include "text/field_writers.h"
#include "text/fill_template.h"
#include "text/number_text.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

constexpr std::string_view kTitleStart = "Navaids of Scenery ";
constexpr std::string_view kTitleMiddle = "            (";
constexpr std::string_view kTitleEnd = " Bytes)";
constexpr auto kNorthTemplate = make_template<1>(" Scenery Center North :  #####.####");
constexpr auto kEastTemplate = make_template<1>("                East  :  #####.####");
constexpr auto kRangeTemplate = make_template<1>("                Range :    ###.# nm");
constexpr std::string_view kColumnHeads =
    "No.   Type      FS North      FS East   Range    Freqency    Course   Slope";
// Blanks, with "nm" at positions 42-43 and the degree sign (0xF8, code page
// 437) at 65 and 74.
constexpr std::string_view kUnitsLine =
    "                                         nm                     \xF8        \xF8";
constexpr std::size_t kRuleLength = 75;

// The text and a line end.
void write_text_line(OutputChannel& listing, std::string_view text) {
  write_bytes(listing, text);
  end_line(listing);
}

// Fills the template's line into the listing, whole. (The listing's
// templates and the values given them always agree, so no fill fails
// half-way and leaves part of a line behind.)
template <std::size_t N>
void write_filled(OutputChannel& listing, const LineTemplate<N>& pattern,
                  std::initializer_list<TemplateValue> values) {
  write_line_in_place(listing,
                      [&](std::string& buffer) { fill_template(buffer, pattern, values); });
}

// The short line's fields, and its template with the line end: what
// put_short_line appends (behind the number field, after a number too wide
// for it) before it writes the fields over their places.
namespace short_line {
constexpr const auto& kFields = kShortLineTemplate.fields;
constexpr const TemplateField& kNumber = kFields[0];
constexpr const TemplateField& kType = kFields[1];
constexpr const TemplateField& kNorth = kFields[2];
constexpr const TemplateField& kEast = kFields[3];
constexpr const TemplateField& kRange = kFields[4];
constexpr const TemplateField& kFrequency = kFields[5];
constexpr std::size_t kNumberEnd = kNumber.start + kNumber.width;
constexpr std::size_t kLineSize = kShortLineTemplate.text.size() + kLineEnd.size();
constexpr std::array<char, kLineSize> kLine = [] {
  std::array<char, kLineSize> line{};
  std::size_t i = 0;
  for (const char c : kShortLineTemplate.text) line[i++] = c;
  for (const char c : kLineEnd) line[i++] = c;
  return line;
}();
constexpr std::size_t kTailSize = kLineSize - kNumberEnd;
static_assert(kNumber.start == 0 && kNumber.kind == TemplateField::Kind::kNumber &&
              !kNumber.point && kNumber.before <= 4);
static_assert(kType.kind == TemplateField::Kind::kText && kType.width <= kFieldReach);
static_assert(kFrequency.kind == TemplateField::Kind::kText && kFrequency.width <= kFieldReach);
static_assert(field_writers::takes_256ths(kNorth) && field_writers::takes_256ths(kEast));
static_assert(kRange.kind == TemplateField::Kind::kNumber && kRange.point && kRange.after == 1 &&
              kRange.before <= 4);
// The line has no width of its own beyond the number's: every field behind
// it takes exactly its template's width.
constexpr int kWidestNumber = 7;              // digits of the whole numbers the road takes
constexpr std::size_t kWidestNumberText = 8;  // "%" and seven digits
}  // namespace short_line

// The range as the listing's field rounds it to its one place, in tenths.
std::uint32_t listed_range_tenths(float range_nm) {
  // The single times 10 is exact in a double, and never a half: that would
  // need the single to be an odd number of quarters, and a word * 256 / 1852
  // lies at least 1/1852 from every quarter, more than half a unit in the
  // last place of a single below 16384 (2^-11). Adding the half and cutting
  // rounds it to the nearest, as the field does (tests/exhaustive holds the
  // two together for every word).
  constexpr double kTenths = 10;
  return static_cast<std::uint32_t>(static_cast<double>(range_nm) * kTenths + 0.5);
}

}  // namespace

bool put_short_line(std::string& line, const NavaidEntry& entry) {
  using namespace short_line;
  // The values' domains first, so that nothing is appended for an entry
  // outside them.
  const DecimalCount& number = entry.sequence;
  const std::uint32_t north = entry.north_256ths;
  const std::uint32_t east = entry.east_256ths;
  const std::uint32_t range = listed_range_tenths(entry.range_nm());
  constexpr std::uint32_t kWholeLimit = power_of_ten(kNorth.before);
  static_assert(kEast.before == kNorth.before);
  constexpr std::uint32_t kRangeLimit = power_of_ten(kRange.before + kRange.after);
  const int digits = number.digit_count();
  if (digits == 0 || digits > kWidestNumber || (north >> 8) >= kWholeLimit ||
      (east >> 8) >= kWholeLimit || range >= kRangeLimit) {
    return false;
  }
  // The number: its digits behind blanks over the template's positions, or
  // "%" and its digits where it is too wide for them (the line grows by as
  // much).
  if (digits <= kNumber.before) {
    line.append(kLine.data(), kLine.size());
    put_low_bytes(line.data() + line.size() - kLineSize,
                  right_aligned(number.digits(), kNumber.before), kNumber.before);
  } else {
    std::array<char, kWidestNumberText> number_text;
    number_text[0] = '%';
    put_low_bytes(number_text.data() + 1, number.digit_bytes(), digits);
    line.append(number_text.data(), static_cast<std::size_t>(digits) + 1);
    line.append(kLine.data() + kNumberEnd, kTailSize);
  }
  // The template's places from here, shifted by the number's growth.
  char* const at = line.data() + line.size() - kLineSize;
  entry.type_text.put_field<kType.width>(at + kType.start);
  field_writers::put_256ths(at + kNorth.start, kNorth, north);
  field_writers::put_256ths(at + kEast.start, kEast, east);
  char* const range_point =
      field_writers::put_whole_positions(at + kRange.start, kRange.before, range / 10);
  range_point[0] = '.';
  range_point[1] = static_cast<char>('0' + range % 10);
  entry.frequency_text.put_field<kFrequency.width>(at + kFrequency.start);
  return true;
}

void write_listing_heading(OutputChannel& listing, std::string_view scenery_name, float file_size,
                           std::string_view scenery_title, double center_north, double center_east,
                           float range_nm) {
  Text title = concat(kTitleStart, upper_case(scenery_name));
  title = concat(title, kTitleMiddle);
  title = concat(title, trim_blanks(number_text(file_size)));
  title = concat(title, kTitleEnd);
  write_text_line(listing, title);
  write_text_line(listing, scenery_title);
  end_line(listing);
  write_filled(listing, kNorthTemplate, {center_north});
  write_filled(listing, kEastTemplate, {center_east});
  write_filled(listing, kRangeTemplate, {range_nm});
  end_line(listing);
  write_text_line(listing, Text(title.size(), '-'));
  end_line(listing);
  write_text_line(listing, kColumnHeads);
  write_text_line(listing, kUnitsLine);
  write_text_line(listing, Text(kRuleLength, '-'));
}

void write_listing_line(OutputChannel& listing, const NavaidEntry& entry) {
  // The record lines' templates are known when the program is built, and so
  // are their values' kinds: fill_known writes them with their fields'
  // shapes built in.
  write_line_in_place(listing, [&](std::string& buffer) {
    switch (entry.line_shape) {
      case LineShape::kShort:
        if (put_short_line(buffer, entry)) return;
        fill_known<kShortLineTemplate>(buffer, static_cast<float>(entry.sequence.value()),
                                       entry.type_text, entry.north(), entry.east(),
                                       entry.range_nm(), entry.frequency_text);
        return;
      case LineShape::kWithCourse:
        fill_known<kLongLineTemplate>(
            buffer, static_cast<float>(entry.sequence.value()), entry.type_text, entry.north(),
            entry.east(), entry.range_nm(), entry.frequency_text, entry.course, entry.slope);
        return;
    }
  });
}

}  // namespace tarnweld
