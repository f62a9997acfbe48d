// The map file <name>.svg: the navaids on a picture, a self-contained SVG
// 1.1 file (no script, no reference to anything outside it), north up.
//
//   heading band   the scenery title (its code page 437 glyphs) and the
//                  scenery file's name (its UTF-8), both XML-escaped
//   plot area      1000 x 1000 units, mapped as map_frame.h says: light grid
//                  lines with their grid values at the left and bottom
//                  edges, the scenery centre marked by a cross in a ring,
//                  an ILS's course as a line of 40 units from it in its
//                  course direction, each navaid's label (number and
//                  frequency) where map_labels.h finds room, and on top of
//                  all each navaid's symbol
//   legend band    north, the symbols, the navaid count, the grid spacing
//
// Each navaid is one element of class "navaid <kind>" (its symbol, drawn in
// record order), holding a <title> with its listing line's values, which a
// browser shows as a tooltip. The kinds, each a shape and a colour:
//
//   kind  shape      fill       kind  shape      fill
//   NDB   circle     #8e24aa    MM    diamond    #f9a825
//   VOR   hexagon    #1565c0    IM    diamond    #6d4c41
//   ILS   triangle   #2e7d32    COM   square     #d32f2f
//   OM    diamond    #00897b
//
// Coordinates are written with at most two decimals; lines end with LF.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "scenery/navaid_entry.h"

namespace tarnweld {

// What heads the map, and its centre mark.
struct MapHeading {
  std::string_view scenery_title;  // the header's 30 bytes, code page 437
  std::string_view file_name;      // the scenery file's name, as formed
  double center_north = 0;
  double center_east = 0;
};

// The whole SVG text of the map of `navaids`, in record order.
[[nodiscard]] std::string map_svg(const MapHeading& heading, std::span<const NavaidEntry> navaids);

// Writes the map's text to the file, buffered.
void write_map(OutputFile& map, const MapHeading& heading, std::span<const NavaidEntry> navaids);

}  // namespace tarnweld
