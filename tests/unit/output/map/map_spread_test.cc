// Which navaids' symbols the map draws around a shared place, and where.
#include "output/map/map_spread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "output/map/map_labels.h"

namespace tarnweld {
namespace {

constexpr MapPoint kPlace{500, 400};

double distance(MapPoint a, MapPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(MapSpread, SymbolsThatWouldOverlapShareTheFirstOnesPlace) {
  struct Case {
    const char* name;
    std::vector<MapPoint> points;
    std::vector<std::size_t> groups;
  };
  const double x = kPlace.x;
  const double y = kPlace.y;
  // Symbols reach 7.5 units: two nearer than 15 on both axes would overlap.
  const Case cases[] = {
      {"alone", {kPlace}, {0}},
      {"at one point", {kPlace, kPlace}, {0, 0}},
      {"just near enough", {kPlace, {x + 14.99, y - 14.99}}, {0, 0}},
      {"just far enough on one axis", {kPlace, {x + 15, y}}, {0, 1}},
      {"just far enough on the other", {kPlace, {x, y + 15}}, {0, 1}},
      // Measured from a group's first navaid, not from the last one joined.
      {"a chain", {kPlace, {x + 10, y}, {x + 20, y}}, {0, 0, 1}},
      // The first group near enough, in record order.
      {"between two groups", {{x - 10, y}, {x + 10, y}, kPlace}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spread_symbols(c.points).group, c.groups) << c.name;
  }
}

TEST(MapSpread, AGroupStandsOnRingsAroundItsPlace) {
  struct Case {
    std::size_t count;
    std::size_t on_first_ring;
  };
  const Case cases[] = {{2, 2}, {6, 6}, {7, 6}, {kMostSpread, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const std::vector<MapPoint> points(c.count, kPlace);
    const SpreadSymbols spread = spread_symbols(points);
    ASSERT_EQ(spread.groups.size(), 1u);
    EXPECT_FALSE(spread.groups[0].badge);
    for (std::size_t i = 0; i < c.count; ++i) {
      const double ring = i < c.on_first_ring ? kRingStep : 2 * kRingStep;
      EXPECT_NEAR(distance(spread.shown[i], kPlace), ring, 1e-9) << i;
      // No two symbols overlap: each pair stands a symbol's width apart on
      // some axis.
      for (std::size_t j = 0; j < i; ++j) {
        const bool apart = std::fabs(spread.shown[i].x - spread.shown[j].x) >= 2 * kSymbolReach ||
                           std::fabs(spread.shown[i].y - spread.shown[j].y) >= 2 * kSymbolReach ||
                           distance(spread.shown[i], spread.shown[j]) >= 2 * kSymbolReach;
        EXPECT_TRUE(apart) << i << " and " << j;
      }
    }
    // The first of each ring stands north of the place.
    EXPECT_NEAR(spread.shown[0].x, kPlace.x, 1e-9);
    EXPECT_NEAR(spread.shown[0].y, kPlace.y - kRingStep, 1e-9);
  }
}

TEST(MapSpread, BeyondTheRingsRoomOneBadgeAtThePlace) {
  for (const std::size_t count : {kMostSpread, kMostSpread + 1, std::size_t{3222}}) {
    SCOPED_TRACE(count);
    const SpreadSymbols spread = spread_symbols(std::vector<MapPoint>(count, kPlace));
    ASSERT_EQ(spread.groups.size(), 1u);
    EXPECT_EQ(spread.groups[0].members.size(), count);
    EXPECT_EQ(spread.groups[0].badge, count > kMostSpread);
    if (count > kMostSpread) {
      for (const MapPoint& at : spread.shown) {
        EXPECT_EQ(at.x, kPlace.x);
        EXPECT_EQ(at.y, kPlace.y);
      }
    }
  }
}

TEST(MapSpread, ANavaidAloneStaysAtItsPoint) {
  const std::vector<MapPoint> points{{100, 100}, {300, 100}, {100.5, 100}};
  const SpreadSymbols spread = spread_symbols(points);
  EXPECT_EQ(spread.shown[1].x, 300);
  EXPECT_EQ(spread.shown[1].y, 100);
  // The other two share the first's place and stand north and south of it.
  EXPECT_NEAR(spread.shown[0].y, 100 - kRingStep, 1e-9);
  EXPECT_NEAR(spread.shown[2].y, 100 + kRingStep, 1e-9);
  EXPECT_NEAR(spread.shown[2].x, 100, 1e-9);
}

}  // namespace
}  // namespace tarnweld
