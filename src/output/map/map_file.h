// The map file <name>.svg: the navaids on a picture, a self-contained SVG
// 1.1 file (no script, no reference to anything outside it), north up. Its
// layers, each drawn over the ones before it:
//
//   heading band   the scenery title (its code page 437 glyphs), the
//                  scenery file's name (its UTF-8, shortened in its middle
//                  as map_heading.h says) and, after a failure, the
//                  failure's line, all XML-escaped
//   grid           light lines with their values at the left and bottom
//                  edges, within the grid's 0 to 65535 only
//   centre         the scenery centre, a cross in a ring, beneath every
//                  navaid and label
//   courses        each ILS's course as a line of 40 units from its place
//                  toward course + 180 degrees, where its markers are
//   spread         the leaders and dots of navaids drawn around a shared
//                  place (map_spread.h)
//   labels         each navaid's kind, number and frequency where
//                  map_labels.h finds room
//   badges         the count of each crowd drawn as one badge, its tooltip
//                  naming every navaid in it
//   navaids        each navaid's symbol, in record order
//   legend band    north, the symbols, the centre, a spread place and a
//                  badge, the navaid count, the grid spacing
//
// The plot area is 1000 x 1000 units, mapped as map_frame.h says. Each
// navaid outside a badge is one element of class "navaid <kind>" holding a
// <title> with its listing line's values, which a browser shows as a
// tooltip. The kinds, each a shape of its own and a colour of the
// Okabe-Ito palette:
//
//   kind  shape          fill       kind  shape          fill
//   NDB   circle         #cc79a7    MM    wide diamond   #e69f00
//   VOR   hexagon        #0072b2    IM    tall diamond   #f0e442
//   ILS   triangle       #009e73    COM   square         #d55e00
//   OM    diamond        #56b4e9
//
// Coordinates are written with at most two decimals; lines end with LF.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "output/map/map_heading.h"
#include "platform/files.h"
#include "scenery/navaid_entry.h"

namespace tarnweld {

// What heads the map, and its centre mark.
struct MapHeading {
  std::string_view scenery_title;  // the header's 30 bytes, code page 437
  std::string_view file_name;      // the scenery file's name, as formed
  double center_north = 0;
  double center_east = 0;
  MapFailure failure;  // how the run ended, when with a failure
};

// The whole SVG text of the map of `navaids`, in record order.
[[nodiscard]] std::string map_svg(const MapHeading& heading, std::span<const NavaidEntry> navaids);

// Writes the map's text to the file, buffered.
void write_map(OutputFile& map, const MapHeading& heading, std::span<const NavaidEntry> navaids);

}  // namespace tarnweld
