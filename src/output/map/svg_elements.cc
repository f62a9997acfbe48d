#include "output/map/svg_elements.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "output/map/map_labels.h"

namespace tarnweld {
namespace {

// The symbols' sizes: the circle's and the polygons' radii, the square's
// half side. None reaches past kSymbolReach, which the labels keep clear
// of, and the largest reaches it.
constexpr double kCircleRadius = 5.5;
constexpr double kHexagonRadius = 6.5;
constexpr double kTriangleRadius = 7.5;
constexpr double kDiamondReach = 5.5;
constexpr double kSquareReach = 4.5;
static_assert(std::max({kCircleRadius, kHexagonRadius, kTriangleRadius, kDiamondReach,
                        kSquareReach}) == kSymbolReach,
              "the largest symbol reaches kSymbolReach, and none beyond it");

}  // namespace

void append_number(std::string& out, double x) {
  if (std::fabs(x) < 0.005) x = 0;  // never "-0"
  char digits[64];
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, x, std::chars_format::fixed, 2);
  std::string_view text(digits, static_cast<std::size_t>(end - digits));
  if (error == std::errc()) {
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
  }
  out += text;
}

void append_attribute(std::string& out, std::string_view name, double x) {
  out += ' ';
  out += name;
  out += "=\"";
  append_number(out, x);
  out += '"';
}

void append_point(std::string& out, double x, double y) {
  append_number(out, x);
  out += ',';
  append_number(out, y);
}

void append_line(std::string& out, MapPoint from, MapPoint to, std::string_view extra) {
  out += "<line";
  append_attribute(out, "x1", from.x);
  append_attribute(out, "y1", from.y);
  append_attribute(out, "x2", to.x);
  append_attribute(out, "y2", to.y);
  out += extra;
  out += "/>\n";
}

void append_text(std::string& out, MapPoint at, std::string_view attributes,
                 std::string_view escaped) {
  out += "<text";
  append_attribute(out, "x", at.x);
  append_attribute(out, "y", at.y);
  out += attributes;
  out += '>';
  out += escaped;
  out += "</text>\n";
}

std::string_view open_symbol(std::string& out, SymbolShape shape, std::string_view fill,
                             MapPoint at, std::string_view classes) {
  const auto polygon = [&](std::initializer_list<std::array<double, 2>> corners) {
    out += "<polygon class=\"";
    out += classes;
    out += "\" points=\"";
    bool first = true;
    for (const auto& [dx, dy] : corners) {
      if (!first) out += ' ';
      first = false;
      append_point(out, at.x + dx, at.y + dy);
    }
    out += '"';
    return "</polygon>\n";
  };
  std::string_view close;
  switch (shape) {
    case SymbolShape::kCircle:
      out += "<circle class=\"";
      out += classes;
      out += '"';
      append_attribute(out, "cx", at.x);
      append_attribute(out, "cy", at.y);
      append_attribute(out, "r", kCircleRadius);
      close = "</circle>\n";
      break;
    case SymbolShape::kHexagon: {
      const double r = kHexagonRadius;
      const double h = r * std::numbers::sqrt3 / 2;
      close = polygon({{r, 0}, {r / 2, h}, {-r / 2, h}, {-r, 0}, {-r / 2, -h}, {r / 2, -h}});
      break;
    }
    case SymbolShape::kTriangle: {
      const double r = kTriangleRadius;
      const double half = r * std::numbers::sqrt3 / 2;
      close = polygon({{0, -r}, {half, r / 2}, {-half, r / 2}});
      break;
    }
    case SymbolShape::kDiamond: {
      const double r = kDiamondReach;
      close = polygon({{0, -r}, {r, 0}, {0, r}, {-r, 0}});
      break;
    }
    case SymbolShape::kSquare:
      out += "<rect class=\"";
      out += classes;
      out += '"';
      append_attribute(out, "x", at.x - kSquareReach);
      append_attribute(out, "y", at.y - kSquareReach);
      append_attribute(out, "width", 2 * kSquareReach);
      append_attribute(out, "height", 2 * kSquareReach);
      close = "</rect>\n";
      break;
  }
  out += " fill=\"";
  out += fill;
  out += "\">";
  return close;
}

}  // namespace tarnweld
