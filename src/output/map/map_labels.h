// Where the map writes each navaid's label (its kind, number and
// frequency), so that labels stay readable however many navaids crowd the
// plot.
//
// The labels are placed in record order. Each tries eight places around its
// symbol, in this order: right, left, above, below, above right, above
// left, below right, below left; the first free one takes it, and a label
// with no place free is left out (the symbol's tooltip still names the
// navaid). A place is free when the label's box lies inside the plot area,
// over no obstacle (the symbols, badges and dots as drawn, the ILS lines)
// and over no label placed before it. The scenery centre's mark, drawn
// beneath everything, is no obstacle. A label's box is estimated from its
// character count, kLabelCharWidth each, and kLabelFontSize high:
//
//   place        the text's start (or end, or middle)   anchored at its
//   right        x + kLabelGap, y + 3                    start
//   left         x - kLabelGap, y + 3                    end
//   above        x, y - 10                               middle
//   below        x, y + 17.5                             middle
//   above right  x + 4, y - 10                           start   (left: x - 4, end)
//   below right  x + 4, y + 17.5                         start   (left: x - 4, end)
//
// with (x, y) the symbol's centre and the second figure the baseline; the
// box reaches a font size above the baseline and a sixth of it below.
//
// Example: three navaids side by side 20 units apart: the first's label
// goes left (its right lies over the second symbol), the middle one's above
// and the last's right.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "output/map/map_frame.h"

namespace tarnweld {

inline constexpr double kLabelFontSize = 9;
inline constexpr double kLabelCharWidth = 5.6;  // a little over 0.6 em
inline constexpr double kLabelGap = 8;          // from the symbol's centre to the label
inline constexpr double kSymbolReach = 7.5;     // the largest symbol's half width
inline constexpr double kCentreReach = 12;      // the centre mark's half width

// A box of the picture, its edges in picture units.
struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  [[nodiscard]] bool overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// The square of half side `reach` about `at`.
[[nodiscard]] Box box_around(MapPoint at, double reach);

// Appends boxes that cover a straight line of the given width from `from`
// to `to`: small squares every unit along it.
void append_line_boxes(std::vector<Box>& boxes, MapPoint from, MapPoint to, double width);

// The label places, in the order they are tried; kLeftOut for none.
enum class LabelPlace {
  kLeftOut,
  kRight,
  kLeft,
  kAbove,
  kBelow,
  kAboveRight,
  kAboveLeft,
  kBelowRight,
  kBelowLeft,
};

// Where a label's text goes at a place: its anchor point (the baseline's
// start, end or middle) and the SVG text-anchor attribute that says which,
// empty for the start.
struct LabelText {
  MapPoint at;
  std::string_view anchor;
};
[[nodiscard]] LabelText label_text(MapPoint symbol, LabelPlace place);

// The box a label of `length` characters takes at a place.
[[nodiscard]] Box label_box(MapPoint symbol, std::size_t length, LabelPlace place);

// A label to place: its symbol's centre as drawn and its characters; a
// length of 0 asks for no label.
struct LabelRequest {
  MapPoint symbol;
  std::size_t length = 0;
};

// The place of each label, in the requests' order, kept clear of the
// obstacles and of each other.
[[nodiscard]] std::vector<LabelPlace> place_labels(std::span<const LabelRequest> labels,
                                                   std::span<const Box> obstacles);

}  // namespace tarnweld
