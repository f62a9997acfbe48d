#include "output/map/map_spread.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "output/map/map_labels.h"

namespace tarnweld {
namespace {

constexpr double kOverlap = 2 * kSymbolReach;  // nearer than this on both axes: the symbols touch
constexpr std::size_t kFirstRing = 6;
constexpr std::size_t kSecondRing = 12;
static_assert(kFirstRing + kSecondRing == kMostSpread, "the rings hold the groups spread");
// A ring holds as many symbols as its circumference gives room for, each a
// ring step wide.
static_assert(kFirstRing <= 2 * std::numbers::pi && kSecondRing <= 4 * std::numbers::pi,
              "the rings' symbols stand clear of each other");
static_assert(kRingStep >= kOverlap, "the rings stand clear of each other and of the place");

// The groups by the cell of their place, cells kOverlap wide: a point's
// group can only be in its cell or the eight around it.
using Cell = std::pair<long, long>;

Cell cell_of(MapPoint at) {
  return {static_cast<long>(std::floor(at.x / kOverlap)),
          static_cast<long>(std::floor(at.y / kOverlap))};
}

// Where the i-th of a group's `count` members stands about `place` when
// each ring's symbols are evenly spaced: 6 on the first ring, the rest on
// the second.
MapPoint ring_point(MapPoint place, std::size_t i, std::size_t count) {
  const bool first = i < kFirstRing;
  const std::size_t on_ring = first ? std::min(count, kFirstRing) : count - kFirstRing;
  const std::size_t index = first ? i : i - kFirstRing;
  const double radius = first ? kRingStep : 2 * kRingStep;
  const double angle =
      2 * std::numbers::pi * static_cast<double>(index) / static_cast<double>(on_ring);
  return {place.x + radius * std::sin(angle), place.y - radius * std::cos(angle)};
}

// The places of the first kMostRings rings about `place`, ring by ring,
// each ring's evenly spaced from north clockwise.
std::vector<MapPoint> ring_places(MapPoint place) {
  std::vector<MapPoint> places;
  for (std::size_t ring = 1; ring <= kMostRings; ++ring) {
    const double radius = kRingStep * static_cast<double>(ring);
    const auto count = static_cast<std::size_t>(2 * std::numbers::pi * static_cast<double>(ring));
    for (std::size_t i = 0; i < count; ++i) {
      const double angle =
          2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
      places.push_back({place.x + radius * std::sin(angle), place.y - radius * std::cos(angle)});
    }
  }
  return places;
}

// The symbols drawn so far, by cells kOverlap wide: a symbol over a point
// lies in its cell or the eight around it.
class DrawnSymbols {
 public:
  [[nodiscard]] bool clear(MapPoint at) const {
    const auto [cx, cy] = cell_of(at);
    for (long dy = -1; dy <= 1; ++dy) {
      for (long dx = -1; dx <= 1; ++dx) {
        const auto cell = cells_.find({cx + dx, cy + dy});
        if (cell == cells_.end()) continue;
        for (const MapPoint& other : cell->second) {
          if (std::hypot(other.x - at.x, other.y - at.y) < kOverlap) return false;
        }
      }
    }
    return true;
  }
  void add(MapPoint at) { cells_[cell_of(at)].push_back(at); }

 private:
  std::map<Cell, std::vector<MapPoint>> cells_;
};

// Places a group's symbols around its place, clear of those drawn; false
// when there is no room for them all.
bool place_around(const SymbolGroup& group, DrawnSymbols& drawn, std::vector<MapPoint>& shown) {
  const std::size_t count = group.members.size();
  std::vector<MapPoint> points;
  for (std::size_t k = 0; k < count; ++k) points.push_back(ring_point(group.place, k, count));
  if (!std::ranges::all_of(points, [&](MapPoint at) { return drawn.clear(at); })) {
    points.clear();
    for (const MapPoint& at : ring_places(group.place)) {
      if (points.size() == count) break;
      // The group's own places stand clear of each other already.
      const bool in_plot = at.x >= kPlotLeft && at.x <= kPlotLeft + kPlotSize && at.y >= kPlotTop &&
                           at.y <= kPlotTop + kPlotSize;
      if (in_plot && drawn.clear(at)) points.push_back(at);
    }
    if (points.size() < count) return false;
  }
  for (std::size_t k = 0; k < count; ++k) {
    shown[group.members[k]] = points[k];
    drawn.add(points[k]);
  }
  return true;
}

}  // namespace

SpreadSymbols spread_symbols(std::span<const MapPoint> points) {
  SpreadSymbols spread;
  spread.group.reserve(points.size());
  std::map<Cell, std::vector<std::size_t>> groups_by_cell;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const MapPoint at = points[i];
    const auto [cx, cy] = cell_of(at);
    std::size_t found = spread.groups.size();
    for (long dy = -1; dy <= 1; ++dy) {
      for (long dx = -1; dx <= 1; ++dx) {
        const auto cell = groups_by_cell.find({cx + dx, cy + dy});
        if (cell == groups_by_cell.end()) continue;
        for (const std::size_t g : cell->second) {
          const MapPoint place = spread.groups[g].place;
          if (g < found && std::fabs(place.x - at.x) < kOverlap &&
              std::fabs(place.y - at.y) < kOverlap) {
            found = g;
          }
        }
      }
    }
    if (found == spread.groups.size()) {
      spread.groups.push_back(SymbolGroup{at, {}});
      groups_by_cell[{cx, cy}].push_back(found);
    }
    spread.groups[found].members.push_back(i);
    spread.group.push_back(found);
  }
  spread.shown.assign(points.begin(), points.end());
  DrawnSymbols drawn;
  for (SymbolGroup& group : spread.groups) {
    group.badge = group.members.size() > kMostSpread;
    if (group.members.size() == 1) drawn.add(group.place);
  }
  for (SymbolGroup& group : spread.groups) {
    if (group.members.size() == 1 || group.badge) continue;
    group.badge = !place_around(group, drawn, spread.shown);
  }
  return spread;
}

}  // namespace tarnweld
