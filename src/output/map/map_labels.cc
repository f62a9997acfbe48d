#include "output/map/map_labels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarnweld {
namespace {

constexpr double kAboveBaseline = -10;  // from the symbol's centre
constexpr double kBelowBaseline = 17.5;
constexpr double kSideBaseline = 3;
constexpr double kDiagonalShift = 4;  // the diagonal places' start, right or left of the centre

constexpr std::array kTried{LabelPlace::kRight,      LabelPlace::kLeft,
                            LabelPlace::kAbove,      LabelPlace::kBelow,
                            LabelPlace::kAboveRight, LabelPlace::kAboveLeft,
                            LabelPlace::kBelowRight, LabelPlace::kBelowLeft};

constexpr Box kPlot{kPlotLeft, kPlotTop, kPlotLeft + kPlotSize, kPlotTop + kPlotSize};

bool inside_plot(const Box& box) {
  return box.left >= kPlot.left && box.right <= kPlot.right && box.top >= kPlot.top &&
         box.bottom <= kPlot.bottom;
}

// The boxes of the picture by the cells of a square grid over the plot, so
// that a label is tested against the boxes near it only: a crowded plot
// holds thousands of them.
class BoxCells {
 public:
  explicit BoxCells(std::span<const Box> boxes) : cells_(kCells * kCells) {
    for (const Box& box : boxes) add(box);
  }

  void add(const Box& box) {
    const auto [first_x, last_x, first_y, last_y] = cells_of(box);
    for (std::size_t cy = first_y; cy <= last_y; ++cy) {
      for (std::size_t cx = first_x; cx <= last_x; ++cx) cells_[cy * kCells + cx].push_back(box);
    }
  }

  [[nodiscard]] bool any_over(const Box& box) const {
    const auto [first_x, last_x, first_y, last_y] = cells_of(box);
    for (std::size_t cy = first_y; cy <= last_y; ++cy) {
      for (std::size_t cx = first_x; cx <= last_x; ++cx) {
        for (const Box& other : cells_[cy * kCells + cx]) {
          if (box.overlaps(other)) return true;
        }
      }
    }
    return false;
  }

 private:
  static constexpr std::size_t kCells = 50;
  static constexpr double kCellSize = kPlotSize / kCells;

  struct CellSpan {
    std::size_t first_x, last_x, first_y, last_y;
  };

  // The cells a box lies over; one beyond the plot counts in its edge cells.
  static std::size_t cell(double at, double origin) {
    const double index = std::floor((at - origin) / kCellSize);
    return static_cast<std::size_t>(std::clamp(index, 0.0, static_cast<double>(kCells - 1)));
  }
  static CellSpan cells_of(const Box& box) {
    return {cell(box.left, kPlotLeft), cell(box.right, kPlotLeft), cell(box.top, kPlotTop),
            cell(box.bottom, kPlotTop)};
  }

  std::vector<std::vector<Box>> cells_;
};

}  // namespace

Box box_around(MapPoint at, double reach) {
  return Box{at.x - reach, at.y - reach, at.x + reach, at.y + reach};
}

void append_line_boxes(std::vector<Box>& boxes, MapPoint from, MapPoint to, double width) {
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  const auto steps = static_cast<std::size_t>(std::ceil(length));
  for (std::size_t i = 0; i <= steps; ++i) {
    const double t = steps == 0 ? 0 : static_cast<double>(i) / static_cast<double>(steps);
    boxes.push_back(box_around({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
                               std::max(width / 2, 0.5)));
  }
}

LabelText label_text(MapPoint symbol, LabelPlace place) {
  constexpr std::string_view kEnd = " text-anchor=\"end\"";
  constexpr std::string_view kMiddle = " text-anchor=\"middle\"";
  const double x = symbol.x;
  const double y = symbol.y;
  switch (place) {
    case LabelPlace::kLeftOut:
    case LabelPlace::kRight:
      break;
    case LabelPlace::kLeft:
      return {{x - kLabelGap, y + kSideBaseline}, kEnd};
    case LabelPlace::kAbove:
      return {{x, y + kAboveBaseline}, kMiddle};
    case LabelPlace::kBelow:
      return {{x, y + kBelowBaseline}, kMiddle};
    case LabelPlace::kAboveRight:
      return {{x + kDiagonalShift, y + kAboveBaseline}, {}};
    case LabelPlace::kAboveLeft:
      return {{x - kDiagonalShift, y + kAboveBaseline}, kEnd};
    case LabelPlace::kBelowRight:
      return {{x + kDiagonalShift, y + kBelowBaseline}, {}};
    case LabelPlace::kBelowLeft:
      return {{x - kDiagonalShift, y + kBelowBaseline}, kEnd};
  }
  return {{x + kLabelGap, y + kSideBaseline}, {}};
}

Box label_box(MapPoint symbol, std::size_t length, LabelPlace place) {
  const double width = static_cast<double>(length) * kLabelCharWidth;
  const LabelText text = label_text(symbol, place);
  double left = text.at.x;
  if (text.anchor.ends_with("\"end\"")) left -= width;
  if (text.anchor.ends_with("\"middle\"")) left -= width / 2;
  return Box{left, text.at.y - kLabelFontSize, left + width, text.at.y + kLabelFontSize / 6};
}

std::vector<LabelPlace> place_labels(std::span<const LabelRequest> labels,
                                     std::span<const Box> obstacles) {
  BoxCells taken(obstacles);
  std::vector<LabelPlace> places(labels.size(), LabelPlace::kLeftOut);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i].length == 0) continue;
    for (const LabelPlace place : kTried) {
      const Box box = label_box(labels[i].symbol, labels[i].length, place);
      if (inside_plot(box) && !taken.any_over(box)) {
        places[i] = place;
        taken.add(box);
        break;
      }
    }
  }
  return places;
}

}  // namespace tarnweld
