// The rule that places the map's labels at one of eight places, or leaves
// them out.
#include "output/map/map_labels.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnweld {
namespace {

using Place = LabelPlace;

constexpr MapPoint kMiddle{kPlotLeft + 500, kPlotTop + 500};

std::vector<Place> places_of(const std::vector<LabelRequest>& labels,
                             const std::vector<Box>& obstacles) {
  return place_labels(labels, obstacles);
}

// A label's box at each place, by the table of map_labels.h: 5 characters
// are 28 units wide, the box reaches 9 units above its baseline and 1.5
// below it.
TEST(MapLabels, EachPlacesBoxLiesWhereTheTableSays) {
  struct Case {
    Place place;
    Box box;
  };
  const double x = kMiddle.x;
  const double y = kMiddle.y;
  const Case cases[] = {
      {Place::kRight, {x + 8, y - 6, x + 36, y + 4.5}},
      {Place::kLeft, {x - 36, y - 6, x - 8, y + 4.5}},
      {Place::kAbove, {x - 14, y - 19, x + 14, y - 8.5}},
      {Place::kBelow, {x - 14, y + 8.5, x + 14, y + 19}},
      {Place::kAboveRight, {x + 4, y - 19, x + 32, y - 8.5}},
      {Place::kAboveLeft, {x - 32, y - 19, x - 4, y - 8.5}},
      {Place::kBelowRight, {x + 4, y + 8.5, x + 32, y + 19}},
      {Place::kBelowLeft, {x - 32, y + 8.5, x - 4, y + 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.place));
    const Box box = label_box(kMiddle, 5, c.place);
    EXPECT_DOUBLE_EQ(box.left, c.box.left);
    EXPECT_DOUBLE_EQ(box.top, c.box.top);
    EXPECT_DOUBLE_EQ(box.right, c.box.right);
    EXPECT_DOUBLE_EQ(box.bottom, c.box.bottom);
    // No place lies over its own symbol.
    EXPECT_FALSE(box.overlaps(box_around(kMiddle, kSymbolReach)));
  }
}

// The places are tried in their order: each case takes the places before
// the expected one away, and the last leaves none.
TEST(MapLabels, ThePlacesAreTriedInTheirOrder) {
  const Place order[] = {Place::kRight,      Place::kLeft,       Place::kAbove,
                         Place::kBelow,      Place::kAboveRight, Place::kAboveLeft,
                         Place::kBelowRight, Place::kBelowLeft};
  std::vector<Box> taken;
  for (const Place expected : order) {
    EXPECT_EQ(places_of({{kMiddle, 5}}, taken), std::vector<Place>{expected})
        << taken.size() << " places taken";
    // A small obstacle inside the place's box takes it.
    const Box box = label_box(kMiddle, 5, expected);
    taken.push_back(box_around({(box.left + box.right) / 2, (box.top + box.bottom) / 2}, 1));
  }
  EXPECT_EQ(places_of({{kMiddle, 5}}, taken), std::vector<Place>{Place::kLeftOut});
}

TEST(MapLabels, AnObstacleTakesAPlaceOnlyWhereItLiesOverTheBox) {
  struct Case {
    const char* name;
    std::vector<LabelRequest> labels;
    std::vector<Box> obstacles;
    std::vector<Place> places;
  };
  const double x = kMiddle.x;
  const double y = kMiddle.y;
  const Case cases[] = {
      {"one navaid", {{kMiddle, 7}}, {}, {Place::kRight}},
      // The label of 3 characters ends at x + 8 + 16.8 = x + 24.8: a symbol
      // reaching from x + 24.75 on is over it, one from x + 24.85 on is not.
      {"a symbol just over the label's end",
       {{kMiddle, 3}},
       {box_around({x + 32.25, y}, kSymbolReach)},
       {Place::kLeft}},
      {"a symbol just beyond it",
       {{kMiddle, 3}},
       {box_around({x + 32.35, y}, kSymbolReach)},
       {Place::kRight}},
      {"three side by side: left, above, right",
       {{{x - 20, y}, 4}, {kMiddle, 4}, {{x + 20, y}, 4}},
       {box_around({x - 20, y}, kSymbolReach), box_around(kMiddle, kSymbolReach),
        box_around({x + 20, y}, kSymbolReach)},
       {Place::kLeft, Place::kAbove, Place::kRight}},
      {"no label asked for", {{kMiddle, 0}, {kMiddle, 4}}, {}, {Place::kLeftOut, Place::kRight}},
      // Centred above the plot's middle, a label may be as wide as the plot:
      // 178 characters, 996.8 units, fit there and at no other place; 179,
      // 1002.4 units, fit nowhere.
      {"the widest label: above", {{kMiddle, 178}}, {}, {Place::kAbove}},
      {"a label wider than the plot", {{kMiddle, 179}}, {}, {Place::kLeftOut}},
      {"at the plot's right edge", {{{kPlotLeft + kPlotSize - 10, y}, 4}}, {}, {Place::kLeft}},
      {"at the plot's left edge", {{{kPlotLeft + 10, y}, 4}}, {}, {Place::kRight}},
      {"at the plot's top edge: below it", {{{x, kPlotTop + 2}, 4}}, {}, {Place::kBelow}},
      {"in the plot's bottom right corner: above left of it",
       {{{kPlotLeft + kPlotSize - 2, kPlotTop + kPlotSize - 2}, 1}},
       {},
       {Place::kAboveLeft}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(places_of(c.labels, c.obstacles), c.places) << c.name;
  }
}

TEST(MapLabels, AnEarlierRecordsLabelWins) {
  // A navaid 10 units from the plot's right edge, whose label has no room
  // on the right, and one 52 units left of it and 9 higher: the first's
  // right label and the second's left one would cover each other.
  const double right_edge = kPlotLeft + kPlotSize;
  const MapPoint inner{right_edge - 62, kMiddle.y};
  const MapPoint edge{right_edge - 10, kMiddle.y + 9};
  EXPECT_EQ(places_of({{inner, 6}, {edge, 6}}, {}),
            (std::vector<Place>{Place::kRight, Place::kBelowLeft}));
  EXPECT_EQ(places_of({{edge, 6}, {inner, 6}}, {}),
            (std::vector<Place>{Place::kLeft, Place::kLeft}));
}

TEST(MapLabels, ALinesBoxesCoverItFromEndToEnd) {
  // A line to the right of the symbol, 1.5 wide: one that reaches past the
  // label's start, x + 8, takes the right, one that ends short of it not.
  const auto place_beside_line = [](double length) {
    std::vector<Box> line;
    append_line_boxes(line, kMiddle, {kMiddle.x + length, kMiddle.y}, 1.5);
    return places_of({{kMiddle, 4}}, line);
  };
  EXPECT_EQ(place_beside_line(40), std::vector<Place>{Place::kLeft});
  EXPECT_EQ(place_beside_line(7.5), std::vector<Place>{Place::kLeft});  // to x + 8.25
  EXPECT_EQ(place_beside_line(7), std::vector<Place>{Place::kRight});   // to x + 7.75
  // A slanting line: every point along it is covered.
  std::vector<Box> slant;
  append_line_boxes(slant, kMiddle, {kMiddle.x + 30, kMiddle.y + 30}, 1.5);
  for (double t = 0; t <= 1; t += 0.05) {
    const Box point = box_around({kMiddle.x + 30 * t, kMiddle.y + 30 * t}, 0.01);
    bool covered = false;
    for (const Box& box : slant) covered = covered || box.overlaps(point);
    EXPECT_TRUE(covered) << t;
  }
}

}  // namespace
}  // namespace tarnweld
