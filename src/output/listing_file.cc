#include "output/listing_file.h"

#include <string>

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

}  // namespace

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
        fill_known<kShortLineTemplate>(buffer, entry.sequence, entry.type_text, entry.north,
                                       entry.east, entry.range_nm, entry.frequency_text);
        return;
      case LineShape::kWithCourse:
        fill_known<kLongLineTemplate>(buffer, entry.sequence, entry.type_text, entry.north,
                                      entry.east, entry.range_nm, entry.frequency_text,
                                      entry.course, entry.slope);
        return;
    }
  });
}

}  // namespace tarnweld
