// Where the map writes each navaid's label (its number and frequency), so
// that labels stay readable however many navaids crowd the plot.
//
// The labels are placed in record order. Each goes right of its symbol, or
// left of it when the right is not free; a label with neither side free is
// left out (the symbol's tooltip still names the navaid). A side is free
// when the label's box lies inside the plot area, over no navaid's symbol,
// not over the scenery centre's mark and over no label placed before it. A label's box is estimated
// from its character count, kLabelCharWidth each, and kLabelFontSize high.
//
// Example: three navaids at one place: the first's label goes right, the
// second's left, and the third's is left out, both its sides lying over
// the labels before it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "output/map/map_frame.h"

namespace tarnweld {

inline constexpr double kLabelFontSize = 9;
inline constexpr double kLabelCharWidth = 5.6;  // a little over 0.6 em
inline constexpr double kLabelGap = 8;          // from the symbol's centre to the label
inline constexpr double kSymbolReach = 7.5;     // the largest symbol's half width
inline constexpr double kCentreReach = 12;      // the centre mark's half width

enum class LabelSide { kLeftOut, kRight, kLeft };

// The side of each navaid's label: symbols[i] is the navaid's centre in the
// picture, label_lengths[i] its label's characters, `centre` the scenery
// centre's mark. Precondition: both spans are of one size.
[[nodiscard]] std::vector<LabelSide> place_labels(std::span<const MapPoint> symbols,
                                                  std::span<const std::size_t> label_lengths,
                                                  MapPoint centre);

}  // namespace tarnweld
