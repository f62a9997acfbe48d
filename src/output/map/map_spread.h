// Where the map draws each navaid's symbol when symbols would overlap.
//
// The navaids are taken in record order, and each joins the first group
// whose place (its first navaid's point) lies less than 2 * kSymbolReach
// from its own point on both axes, so that their symbols would overlap;
// one near no group starts a group of its own. A group of one is drawn at
// its place. A group of 2 to kMostSpread navaids is drawn around its place,
// each symbol joined by a leader to the navaid's true point, which keeps a
// dot: on rings of radius kRingStep, 2 * kRingStep and so on, the first
// holding 6 symbols, the second 12 (a ring as many as its circumference has
// room for, each a ring step wide), evenly spaced from north clockwise
// (a ring that is not full spaces its own evenly). Where that would lay a
// symbol over one drawn before it (the groups of one first, then the
// groups in order), each of the group's navaids takes the first free place
// of kMostRings rings instead, each ring's places evenly spaced from north;
// a group that finds no room there is a badge. A group of more than
// kMostSpread navaids, 19 or more, is one badge at its place that shows
// their count, its tooltip listing them all.
//
// Two symbols are clear of each other when their centres lie at least
// 2 * kSymbolReach apart: every symbol lies within kSymbolReach of its
// centre.
//
// Example: the example scenery's COM 7 and 8, at one point, stand 16 units
// north and south of it, each with its leader and label.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "output/map/map_frame.h"

namespace tarnweld {

inline constexpr std::size_t kMostSpread = 18;  // the rings' room: 6 + 12
inline constexpr double kRingStep = 16;         // a symbol's width and a unit between symbols
inline constexpr double kBadgeReach = 11;       // the badge's least radius
inline constexpr std::size_t kMostRings = 4;    // the rings a crowded group may take

struct SymbolGroup {
  MapPoint place;                    // its first navaid's point
  std::vector<std::size_t> members;  // the navaids' indices, in record order
  bool badge = false;                // drawn as one badge at its place
};

struct SpreadSymbols {
  std::vector<MapPoint> shown;      // each navaid's symbol as drawn; a badge's navaids at its place
  std::vector<std::size_t> group;   // each navaid's group
  std::vector<SymbolGroup> groups;  // in the order of their first navaids
};

// The symbols of navaids at `points` (their true places in the picture).
[[nodiscard]] SpreadSymbols spread_symbols(std::span<const MapPoint> points);

}  // namespace tarnweld
