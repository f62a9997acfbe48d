// The rule that places the map's labels, or leaves them out.
#include "output/map/map_labels.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnweld {
namespace {

using Side = LabelSide;

constexpr MapPoint kMiddle{kPlotLeft + 500, kPlotTop + 500};
constexpr MapPoint kFarCentre{kPlotLeft + 5, kPlotTop + 5};  // out of every label's way

TEST(MapLabels, RightOfTheSymbolLeftWhenTheRightIsTakenElseLeftOut) {
  struct Case {
    const char* name;
    std::vector<MapPoint> symbols;
    std::vector<std::size_t> lengths;
    MapPoint centre;
    std::vector<Side> sides;
  };
  const double x = kMiddle.x;
  const double y = kMiddle.y;
  const Case cases[] = {
      {"one navaid", {kMiddle}, {7}, kFarCentre, {Side::kRight}},
      {"three at one place: right, left, left out",
       {kMiddle, kMiddle, kMiddle},
       {5, 5, 5},
       kFarCentre,
       {Side::kRight, Side::kLeft, Side::kLeftOut}},
      // A symbol 30 units right lies under a label of 5 characters (8 + 28).
      {"a symbol under the right side",
       {kMiddle, {x + 30, y}},
       {5, 1},
       kFarCentre,
       {Side::kLeft, Side::kRight}},
      // The label of 3 characters ends at 8 + 16.8: a symbol reaching from
      // 25 - 7.5 on is over it, one from 33 - 7.5 on is not.
      {"a symbol just over the label's end",
       {kMiddle, {x + 25, y}},
       {3, 1},
       kFarCentre,
       {Side::kLeft, Side::kRight}},
      {"a symbol just beyond it",
       {kMiddle, {x + 33, y}},
       {3, 1},
       kFarCentre,
       {Side::kRight, Side::kRight}},
      {"symbols on both sides",
       {kMiddle, {x + 20, y}, {x - 20, y}},
       {4, 1, 1},
       kFarCentre,
       {Side::kLeftOut, Side::kRight, Side::kLeft}},
      {"a symbol above, clear of the label's height",
       {kMiddle, {x + 12, y - 14}},
       {4, 1},
       kFarCentre,
       {Side::kRight, Side::kRight}},
      {"the scenery centre's mark on the right", {kMiddle}, {4}, {x + 20, y}, {Side::kLeft}},
      // 100 characters, 560 units: room on neither side of the middle.
      {"a label wider than the room on each side", {kMiddle}, {100}, kFarCentre, {Side::kLeftOut}},
      {"at the plot's right edge",
       {{kPlotLeft + kPlotSize - 10, y}},
       {4},
       kFarCentre,
       {Side::kLeft}},
      {"at the plot's left edge", {{kPlotLeft + 10, y}}, {4}, kFarCentre, {Side::kRight}},
      {"at the plot's top edge: the label would stand above it",
       {{x, kPlotTop + 2}},
       {4},
       kFarCentre,
       {Side::kLeftOut}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_labels(c.symbols, c.lengths, c.centre), c.sides) << c.name;
  }
}

TEST(MapLabels, AnEarlierRecordsLabelWins) {
  // A navaid 10 units from the plot's right edge, whose label has no room
  // on the right, and one 52 units left of it and 9 higher: the first's
  // right label and the second's left one would cover each other.
  const double right_edge = kPlotLeft + kPlotSize;
  const MapPoint inner{right_edge - 62, kMiddle.y};
  const MapPoint edge{right_edge - 10, kMiddle.y + 9};
  const std::vector<std::size_t> lengths{6, 6};
  EXPECT_EQ(place_labels(std::vector<MapPoint>{inner, edge}, lengths, kFarCentre),
            (std::vector<Side>{Side::kRight, Side::kLeftOut}));
  EXPECT_EQ(place_labels(std::vector<MapPoint>{edge, inner}, lengths, kFarCentre),
            (std::vector<Side>{Side::kLeft, Side::kLeft}));
}

}  // namespace
}  // namespace tarnweld
