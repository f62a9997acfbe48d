/*
 * Fits a square of grid units around the scenery centre and the navaids, and converts grid
 * positions to picture units. map_point divides by the frame's side, which the padding in
 * map_frame keeps at 2 or more.
 */
#include "output/map/map_frame.h"

#include <algorithm>

namespace tarnweld {
namespace {

constexpr double kPadShare = 0.05;  // of the square's side, on each side
constexpr double kLeastPad = 1;     // grid units
constexpr double kMostGridSpaces = 10;

}  // namespace

MapFrame map_frame(double center_north, double center_east, std::span<const NavaidEntry> navaids) {
  // Starting from the centre keeps it in the box and lets an empty span through.
  double north_low = center_north;
  double north_high = center_north;
  double east_low = center_east;
  double east_high = center_east;
  for (const NavaidEntry& navaid : navaids) {
    north_low = std::min(north_low, navaid.north());
    north_high = std::max(north_high, navaid.north());
    east_low = std::min(east_low, navaid.east());
    east_high = std::max(east_high, navaid.east());
  }
  const double wide = std::max(north_high - north_low, east_high - east_low);
  // The 5 % takes over above a width of 20: a width of 10 gives 12, one of 100 gives 110.
  const double side = wide + 2 * std::max(kPadShare * wide, kLeastPad);
  return MapFrame{.east_left = (east_low + east_high) / 2 - side / 2,
                  .north_top = (north_low + north_high) / 2 + side / 2,
                  .side = side};
}

MapPoint map_point(const MapFrame& frame, double north, double east) {
  const double scale = kPlotSize / frame.side;
  // y grows downward in the picture, so north is subtracted from the top edge.
  return MapPoint{.x = kPlotLeft + (east - frame.east_left) * scale,
                  .y = kPlotTop + (frame.north_top - north) * scale};
}

double grid_step(double side) {
  for (double power = 1;; power *= 10) {
    for (const double step : {power, 2 * power, 5 * power}) {
      // Steps rise, so the first that fits is the least: for 230, 20 gives 11.5 spaces and 50
      // gives 4.6.
      if (side / step <= kMostGridSpaces) return step;
    }
  }
}

}  // namespace tarnweld
