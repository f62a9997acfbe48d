// The listing file <name>.nav: a heading block of 12 lines, then one line
// for every navaid record, in section order. Every line ends with CR LF;
// nothing follows the last line's end.
//
//   1  "Navaids of Scenery " NAME.SC1 "            (" size " Bytes)"
//   2  the scenery title's 30 bytes, as stored
//   3  (empty)
//   4  " Scenery Center North :  #####.####"
//   5  "                East  :  #####.####"
//   6  "                Range :    ###.# nm"
//   7  (empty)
//   8  as many "-" as line 1 has characters
//   9  (empty)
//  10  column heads
//  11  units: "nm" under Range, a degree sign (0xF8) under Course and Slope
//  12  75 "-"
//
// A record's line is the short template (61 characters: number, type, north,
// east, range, frequency, three blanks) or, for an ILS, the long one (75
// characters, with course and slope). A value too wide for its field is
// written behind a "%" and only its line grows.
#pragma once

#include <array>
#include <string_view>

#include "output/output_channel.h"
#include "scenery/navaid_entry.h"
#include "text/fill_template.h"

namespace tarnweld {

inline constexpr auto kShortLineTemplate =
    make_template<6>("###   \\   \\   #####.####   #####.####   ###.#     \\      \\   ");
inline constexpr auto kLongLineTemplate = make_template<8>(
    "###   \\   \\   #####.####   #####.####   ###.#     \\      \\   ###.##    ##.#");

// Writes the heading block. `scenery_name` is the base name with ".sc1".
void write_listing_heading(OutputChannel& listing, std::string_view scenery_name, float file_size,
                           std::string_view scenery_title, double center_north, double center_east,
                           float range_nm);

// Writes the line of the entry's record.
void write_listing_line(OutputChannel& listing, const NavaidEntry& entry);

// Appends the short line of the entry to `line` from its values' own
// domains, as every record but an ILS gives them: a whole record number
// below 10^7, grid values in 256ths whose whole parts fit their fields, a
// range shown in its field's five places. Gives false and appends nothing
// for an entry outside them, which the general fill writes. What it appends
// is what fill_known<kShortLineTemplate> does with the entry's values
// (tests/exhaustive holds the two together over those domains).
[[nodiscard]] bool put_short_line(std::string& line, const NavaidEntry& entry);

}  // namespace tarnweld
