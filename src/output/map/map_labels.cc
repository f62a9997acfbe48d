/*
 * Chooses label sides in one greedy pass: a label once placed is not moved, so earlier navaids win
 * the room. Labels are tested as boxes in picture units against the plot's edges, the symbols, the
 * centre mark and the labels already placed.
 */
#include "output/map/map_labels.h"

namespace tarnweld {
namespace {

// y grows downward, so top is the smaller value. The comparisons are strict: boxes that only share
// an edge do not overlap.
struct Box {
  double left;
  double top;
  double right;
  double bottom;

  [[nodiscard]] bool overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// The label's box on a side of the symbol at `at`: the text's baseline a
// third of the font below the centre line.
Box label_box(const MapPoint& at, std::size_t length, LabelSide side) {
  const double width = static_cast<double>(length) * kLabelCharWidth;
  // The gap of 8 exceeds the symbol's reach of 7.5, so a label clears its own symbol. On the
  // right, 10 characters run from x + 8 to x + 64.
  const double left = side == LabelSide::kRight ? at.x + kLabelGap : at.x - kLabelGap - width;
  return Box{left, at.y - kLabelFontSize * 2 / 3, left + width, at.y + kLabelFontSize / 2};
}

Box box_around(const MapPoint& at, double reach) {
  return Box{at.x - reach, at.y - reach, at.x + reach, at.y + reach};
}

constexpr Box kPlot{kPlotLeft, kPlotTop, kPlotLeft + kPlotSize, kPlotTop + kPlotSize};

bool inside_plot(const Box& box) {
  return box.left >= kPlot.left && box.right <= kPlot.right && box.top >= kPlot.top &&
         box.bottom <= kPlot.bottom;
}

}  // namespace

std::vector<LabelSide> place_labels(std::span<const MapPoint> symbols,
                                    std::span<const std::size_t> label_lengths, MapPoint centre) {
  std::vector<Box> symbol_boxes;
  symbol_boxes.reserve(symbols.size() + 1);
  // Every symbol is entered before the first label is placed, so labels also avoid the symbols of
  // later navaids.
  for (const MapPoint& at : symbols) symbol_boxes.push_back(box_around(at, kSymbolReach));
  symbol_boxes.push_back(box_around(centre, kCentreReach));
  std::vector<Box> placed;
  // A label that finds no free side keeps this value.
  std::vector<LabelSide> sides(symbols.size(), LabelSide::kLeftOut);
  const auto is_free = [&](const Box& box) {
    if (!inside_plot(box)) return false;
    for (const Box& symbol : symbol_boxes) {
      if (box.overlaps(symbol)) return false;
    }
    for (const Box& label : placed) {
      if (box.overlaps(label)) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    for (const LabelSide side : {LabelSide::kRight, LabelSide::kLeft}) {
      const Box box = label_box(symbols[i], label_lengths[i], side);
      if (is_free(box)) {
        sides[i] = side;
        placed.push_back(box);
        // Leaving here keeps the right side preferred and places the label once.
        break;
      }
    }
  }
  return sides;
}

}  // namespace tarnweld
