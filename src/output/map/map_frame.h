// The map's frame: where the plot area lies in the picture, and how grid
// values map into it. North is up and east to the right, one scale for
// both axes.
//
// The box that holds every navaid and the scenery centre is widened to a
// square, its wider side's length w, about its own middle, and padded on
// each side by 5 % of w, at least 1 grid unit (so that a single navaid, or
// several at one place, still give a box). That square fills the plot
// area, 1000 x 1000 units of the picture, whose top left corner is at
// (kPlotLeft, kPlotTop):
//
//   side  = w + 2 * max(0.05 * w, 1)
//   x     = kPlotLeft + (east - east_left) * 1000 / side
//   y     = kPlotTop + (north_top - north) * 1000 / side
//
// with east_left and north_top the square's west and north edges. Example:
// one navaid at the centre itself gives side 2, and the navaid is drawn at
// the plot's middle, (kPlotLeft + 500, kPlotTop + 500).
#pragma once

#include <span>

#include "scenery/navaid_entry.h"

namespace tarnweld {

// The picture: a band above the plot for the heading, a margin left of it
// and below it for the grid values, a band right of it for the legend.
inline constexpr double kPlotSize = 1000;
inline constexpr double kPlotLeft = 70;
inline constexpr double kPlotTop = 90;
inline constexpr double kLegendLeft = kPlotLeft + kPlotSize + 20;
inline constexpr double kPictureWidth = 1280;
inline constexpr double kPictureHeight = 1130;

struct MapPoint {
  double x = 0;
  double y = 0;
};

struct MapFrame {
  double east_left = 0;  // the grid value at the plot's left edge
  double north_top = 0;  // the grid value at the plot's top edge
  double side = 0;       // grid units across the plot
};

// The frame for the navaids and the scenery centre.
[[nodiscard]] MapFrame map_frame(double center_north, double center_east,
                                 std::span<const NavaidEntry> navaids);

// Where a grid position lies in the picture.
[[nodiscard]] MapPoint map_point(const MapFrame& frame, double north, double east);

// The grid lines' spacing for a side: the least of 1, 2 and 5 times a power
// of ten, at least 1, that gives at most 10 spaces across. Example: a side
// of 230 gives 50.
[[nodiscard]] double grid_step(double side);

}  // namespace tarnweld
