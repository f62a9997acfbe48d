// The map's mapping of grid values into the plot, and its grid spacing.
#include "output/map/map_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "scenery/navaid_entry.h"
#include "support/navaid_entries.h"

namespace tarnweld {
namespace {

NavaidEntry at(double north, double east) {
  NavaidEntry entry;
  support::set_grid(entry, north, east);
  return entry;
}

TEST(MapFrame, TheBoxOfNavaidsAndCentreWidenedToASquareAndPadded) {
  struct Case {
    const char* name;
    double center_north;
    double center_east;
    std::vector<NavaidEntry> navaids;
    MapFrame frame;
  };
  const Case cases[] = {
      // 100 wide east, 40 north: the square is 100 + 2 * 5 across, centred
      // on the box's middle north.
      {"wider than high", 1020, 1000, {at(1000, 1000), at(1040, 1100)}, {995, 1075, 110}},
      {"higher than wide", 5000, 300, {at(5200, 300), at(5000, 340)}, {210, 5210, 220}},
      // The centre widens the box as a navaid does.
      {"the centre outside the navaids", 0, 0, {at(100, 100)}, {-5, 105, 110}},
      // No extent: padded by the least pad, 1 unit on each side.
      {"one navaid at the centre", 16384, 16384, {at(16384, 16384)}, {16383, 16385, 2}},
      {"no navaid", 16384.5, 100, {}, {99, 16385.5, 2}},
      {"several at one place", 7, 9, {at(7, 9), at(7, 9), at(7, 9)}, {8, 8, 2}},
      // 5 % of 20 is exactly the least pad; below it the least pad holds.
      {"5 % of the side is the least pad", 0, 0, {at(20, 0)}, {-11, 21, 22}},
      {"5 % of the side below the least pad", 0, 0, {at(10, 0)}, {-6, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapFrame frame = map_frame(c.center_north, c.center_east, c.navaids);
    EXPECT_DOUBLE_EQ(frame.east_left, c.frame.east_left);
    EXPECT_DOUBLE_EQ(frame.north_top, c.frame.north_top);
    EXPECT_DOUBLE_EQ(frame.side, c.frame.side);
  }
}

TEST(MapFrame, NorthUpEastRightOneScale) {
  const MapFrame frame{.east_left = 1000, .north_top = 2000, .side = 100};
  struct Case {
    double north;
    double east;
    double x;
    double y;
  };
  const Case cases[] = {
      {2000, 1000, kPlotLeft, kPlotTop},                          // the top left corner
      {1900, 1100, kPlotLeft + kPlotSize, kPlotTop + kPlotSize},  // the bottom right
      {1950, 1050, kPlotLeft + 500, kPlotTop + 500},
      {1990, 1000, kPlotLeft, kPlotTop + 100},  // 10 units south: 100 down
      {2000, 1010, kPlotLeft + 100, kPlotTop},  // 10 units east: 100 right
  };
  for (const Case& c : cases) {
    const MapPoint p = map_point(frame, c.north, c.east);
    EXPECT_DOUBLE_EQ(p.x, c.x) << c.north << " " << c.east;
    EXPECT_DOUBLE_EQ(p.y, c.y) << c.north << " " << c.east;
  }
}

TEST(MapFrame, OneNavaidIsDrawnAtThePlotsMiddle) {
  const std::vector<NavaidEntry> one{at(21360.00390625, 6640.99609375)};
  const MapFrame frame = map_frame(21360.00390625, 6640.99609375, one);
  const MapPoint p = map_point(frame, one[0].north(), one[0].east());
  EXPECT_DOUBLE_EQ(p.x, kPlotLeft + kPlotSize / 2);
  EXPECT_DOUBLE_EQ(p.y, kPlotTop + kPlotSize / 2);
}

TEST(MapFrame, GridStepGivesAtMostTenSpaces) {
  struct Case {
    double side;
    double step;
  };
  const Case cases[] = {
      {2, 1},            // the least side
      {10, 1},           // the last side for a step of 1
      {10.5, 2},         // the first for 2
      {20, 2},           // the last for 2
      {20.01, 5},        // the first for 5
      {50, 5},           // the last for 5
      {50.5, 10},        // the first for 10
      {230, 50},         // the worked example
      {72089.6, 10000},  // the whole grid, padded
      {100000, 10000},   // the last for 10000
      {100001, 20000},   // the first for 20000
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(grid_step(c.side), c.step) << c.side;
  }
}

}  // namespace
}  // namespace tarnweld
