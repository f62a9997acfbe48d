#include "output/map/map_file.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "output/listed_values.h"
#include "output/map/map_frame.h"
#include "output/map/map_labels.h"
#include "output/map/svg_elements.h"
#include "output/map/xml_text.h"

namespace tarnweld {
namespace {

struct KindStyle {
  NavaidKind navaid_kind;  // the row's own kind, which is its index
  std::string_view kind;   // the class name
  std::string_view legend;
  std::string_view fill;
  SymbolShape shape;
};

// Indexed by NavaidKind; the legend lists the rows in this order.
constexpr std::array kKinds{
    KindStyle{NavaidKind::kNdb, "ndb", "NDB", "#8e24aa", SymbolShape::kCircle},
    KindStyle{NavaidKind::kVor, "vor", "VOR", "#1565c0", SymbolShape::kHexagon},
    KindStyle{NavaidKind::kIls, "ils", "ILS and its course", "#2e7d32", SymbolShape::kTriangle},
    KindStyle{NavaidKind::kOuterMarker, "om", "outer marker", "#00897b", SymbolShape::kDiamond},
    KindStyle{NavaidKind::kMiddleMarker, "mm", "middle marker", "#f9a825", SymbolShape::kDiamond},
    KindStyle{NavaidKind::kInnerMarker, "im", "inner marker", "#6d4c41", SymbolShape::kDiamond},
    KindStyle{NavaidKind::kCom, "com", "communication", "#d32f2f", SymbolShape::kSquare},
};
static_assert(kKinds.size() == kNavaidKindCount, "a style for each navaid kind");

consteval bool rows_in_kind_order() {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (static_cast<std::size_t>(kKinds[i].navaid_kind) != i) return false;
  }
  return true;
}
static_assert(rows_in_kind_order(), "each style at its kind's index");

const KindStyle& style_of(NavaidKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

constexpr const KindStyle& kIlsStyle = kKinds[static_cast<std::size_t>(NavaidKind::kIls)];

constexpr double kCourseLength = 40;
constexpr double kCentreCross = kCentreReach;
constexpr double kCentreRing = 4;
constexpr double kLabelBaseline = 3;  // below the symbol's centre

// The heading band's texts: where each starts, and its font size.
constexpr MapPoint kTitleAt{20, 40};
constexpr double kTitleFontSize = 24;
constexpr MapPoint kFileNameAt{20, 70};
constexpr double kFileNameFontSize = 15;

// The grid values: left of the plot by the gap, below it by the drop, on
// the line's height lowered by the lift to centre them.
constexpr double kGridValueFontSize = 11;
constexpr double kGridValueGap = 6;
constexpr double kGridValueDrop = 18;
constexpr double kGridValueLift = 4;

constexpr double kLegendFontSize = 13;

constexpr std::string_view kBackground = "#ffffff";

// The tooltip: the values of the navaid's listing line.
void append_tooltip(std::string& out, const NavaidEntry& entry) {
  std::string text;
  append_listed(text, ListedField::kNumber, entry);
  text += ' ';
  text += listed_type(entry);
  text += ": north ";
  append_listed(text, ListedField::kNorth, entry);
  text += ", east ";
  append_listed(text, ListedField::kEast, entry);
  text += ", range ";
  append_listed(text, ListedField::kRange, entry);
  text += " nm, ";
  if (listed_frequency(entry).empty()) {
    text += "frequency n/a";
  } else {
    text += listed_frequency(entry);
    text += ' ';
    text += frequency_unit(entry);
  }
  if (entry.line_shape == LineShape::kWithCourse) {
    text += ", course ";
    append_listed(text, ListedField::kCourse, entry);
    text += "\u00B0, slope ";
    append_listed(text, ListedField::kSlope, entry);
    text += "\u00B0";
  }
  out += "<title>";
  append_xml_escaped(out, text);
  out += "</title>";
}

std::string escaped(std::string_view text) {
  std::string out;
  append_xml_escaped(out, text);
  return out;
}

std::string label_of(const NavaidEntry& entry) {
  std::string label;
  append_listed(label, ListedField::kNumber, entry);
  if (!listed_frequency(entry).empty()) {
    label += ' ';
    label += listed_frequency(entry);
  }
  return label;
}

void append_grid(std::string& out, const MapFrame& frame) {
  const double step = grid_step(frame.side);
  const double scale = kPlotSize / frame.side;
  std::string values;
  out += "<g class=\"grid\" stroke=\"#e3e3e3\" stroke-width=\"1\">\n";
  for (double east = std::ceil(frame.east_left / step) * step; east <= frame.east_left + frame.side;
       east += step) {
    const double x = kPlotLeft + (east - frame.east_left) * scale;
    append_line(out, {x, kPlotTop}, {x, kPlotTop + kPlotSize});
    std::string digits;
    append_number(digits, east);
    append_text(values, {x, kPlotTop + kPlotSize + kGridValueDrop}, " text-anchor=\"middle\"",
                digits);
  }
  for (double north = std::floor(frame.north_top / step) * step;
       north >= frame.north_top - frame.side; north -= step) {
    const double y = kPlotTop + (frame.north_top - north) * scale;
    append_line(out, {kPlotLeft, y}, {kPlotLeft + kPlotSize, y});
    std::string digits;
    append_number(digits, north);
    append_text(values, {kPlotLeft - kGridValueGap, y + kGridValueLift}, " text-anchor=\"end\"",
                digits);
  }
  out += "</g>\n<g class=\"grid-values\"";
  append_attribute(out, "font-size", kGridValueFontSize);
  out += " fill=\"#666666\">\n";
  out += values;
  out += "</g>\n";
}

void append_centre(std::string& out, MapPoint at, const MapHeading& heading) {
  out += "<g class=\"centre\" stroke=\"#555555\" stroke-width=\"1.5\" fill=\"none\">";
  out += "<title>scenery centre: north ";
  std::string values;
  NavaidEntry centre;
  centre.north = heading.center_north;
  centre.east = heading.center_east;
  append_listed(values, ListedField::kNorth, centre);
  values += ", east ";
  append_listed(values, ListedField::kEast, centre);
  out += values;
  out += "</title>\n";
  append_line(out, {at.x - kCentreCross, at.y}, {at.x + kCentreCross, at.y});
  append_line(out, {at.x, at.y - kCentreCross}, {at.x, at.y + kCentreCross});
  out += "<circle";
  append_attribute(out, "cx", at.x);
  append_attribute(out, "cy", at.y);
  append_attribute(out, "r", kCentreRing);
  out += "/>\n</g>\n";
}

void append_legend(std::string& out, std::size_t count, double step) {
  out += "<g class=\"legend\"";
  append_attribute(out, "font-size", kLegendFontSize);
  out += " fill=\"#222222\">\n";
  // North, an arrow.
  const double x = kLegendLeft + 12;
  out += "<polygon points=\"";
  append_point(out, x, kPlotTop + 4);
  out += ' ';
  append_point(out, x + 6, kPlotTop + 20);
  out += ' ';
  append_point(out, x - 6, kPlotTop + 20);
  out += "\"/>\n";
  append_line(out, {x, kPlotTop + 20}, {x, kPlotTop + 44},
              " stroke=\"#222222\" stroke-width=\"2\"");
  append_text(out, {x + 14, kPlotTop + 22}, "", "north");
  double y = kPlotTop + 90;
  for (const KindStyle& style : kKinds) {
    const std::string_view close =
        open_symbol(out, style.shape, style.fill, {x, y}, "legend-symbol");
    out += close;
    append_text(out, {x + 16, y + 4.5}, "", style.legend);
    y += 26;
  }
  append_line(out, {x - kCentreCross, y}, {x + kCentreCross, y},
              " stroke=\"#555555\" stroke-width=\"1.5\"");
  append_line(out, {x, y - kCentreCross}, {x, y + kCentreCross},
              " stroke=\"#555555\" stroke-width=\"1.5\"");
  append_text(out, {x + 16, y + 4.5}, "", "scenery centre");
  y += 44;
  std::string text = std::to_string(count);
  text += count == 1 ? " navaid" : " navaids";
  append_text(out, {x - 6, y}, "", text);
  text = "grid lines every ";
  append_number(text, step);
  append_text(out, {x - 6, y + 20}, "", text);
  append_text(out, {x - 6, y + 40}, "", "labels: number and");
  append_text(out, {x - 6, y + 56}, "", "frequency, where room");
  out += "</g>\n";
}

}  // namespace

std::string map_svg(const MapHeading& heading, std::span<const NavaidEntry> navaids) {
  const MapFrame frame = map_frame(heading.center_north, heading.center_east, navaids);
  std::vector<MapPoint> points;
  std::vector<std::string> labels;
  std::vector<std::size_t> label_lengths;
  points.reserve(navaids.size());
  labels.reserve(navaids.size());
  label_lengths.reserve(navaids.size());
  for (const NavaidEntry& navaid : navaids) {
    points.push_back(map_point(frame, navaid.north, navaid.east));
    labels.push_back(label_of(navaid));
    label_lengths.push_back(labels.back().size());
  }
  const MapPoint centre = map_point(frame, heading.center_north, heading.center_east);
  const std::vector<LabelSide> sides = place_labels(points, label_lengths, centre);

  // The title without the blanks (and zero bytes) that fill its field.
  std::string_view title = heading.scenery_title;
  while (!title.empty() && (title.back() == ' ' || title.back() == '\0')) title.remove_suffix(1);
  const std::string title_text = cp437_xml_text(title);
  const std::string name_text = file_name_xml_text(heading.file_name);

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
  append_attribute(out, "width", kPictureWidth);
  append_attribute(out, "height", kPictureHeight);
  out += " viewBox=\"0 0 ";
  append_number(out, kPictureWidth);
  out += ' ';
  append_number(out, kPictureHeight);
  out += "\" font-family=\"sans-serif\">\n";
  out += "<title>Navaids of " + name_text + "</title>\n";
  out += "<rect class=\"background\"";
  append_attribute(out, "width", kPictureWidth);
  append_attribute(out, "height", kPictureHeight);
  out += " fill=\"";
  out += kBackground;
  out += "\"/>\n";
  std::string attributes = " class=\"title\"";
  append_attribute(attributes, "font-size", kTitleFontSize);
  attributes += " font-weight=\"bold\" xml:space=\"preserve\"";
  append_text(out, kTitleAt, attributes, title_text);
  attributes = " class=\"file-name\"";
  append_attribute(attributes, "font-size", kFileNameFontSize);
  attributes += " fill=\"#444444\" xml:space=\"preserve\"";
  append_text(out, kFileNameAt, attributes, name_text);
  append_grid(out, frame);
  out += "<rect class=\"frame\"";
  append_attribute(out, "x", kPlotLeft);
  append_attribute(out, "y", kPlotTop);
  append_attribute(out, "width", kPlotSize);
  append_attribute(out, "height", kPlotSize);
  out += " fill=\"none\" stroke=\"#9e9e9e\"/>\n";
  append_centre(out, centre, heading);

  out += "<g class=\"courses\" stroke=\"";
  out += kIlsStyle.fill;
  out += "\" stroke-width=\"1.5\">\n";
  for (std::size_t i = 0; i < navaids.size(); ++i) {
    if (navaids[i].line_shape != LineShape::kWithCourse) continue;
    const double angle = static_cast<double>(navaids[i].course) * std::numbers::pi / 180;
    const MapPoint& at = points[i];
    append_line(out, at,
                {at.x + kCourseLength * std::sin(angle), at.y - kCourseLength * std::cos(angle)});
  }
  out += "</g>\n<g class=\"labels\"";
  append_attribute(out, "font-size", kLabelFontSize);
  out += " fill=\"#333333\">\n";
  for (std::size_t i = 0; i < navaids.size(); ++i) {
    if (sides[i] == LabelSide::kLeftOut) continue;
    const bool right = sides[i] == LabelSide::kRight;
    append_text(
        out,
        {right ? points[i].x + kLabelGap : points[i].x - kLabelGap, points[i].y + kLabelBaseline},
        right ? "" : " text-anchor=\"end\"", escaped(labels[i]));
  }
  out += "</g>\n<g class=\"navaids\" stroke=\"#1a1a1a\" stroke-width=\"0.8\">\n";
  for (std::size_t i = 0; i < navaids.size(); ++i) {
    const KindStyle& style = style_of(navaids[i].kind);
    std::string classes = "navaid ";
    classes += style.kind;
    const std::string_view close = open_symbol(out, style.shape, style.fill, points[i], classes);
    append_tooltip(out, navaids[i]);
    out += close;
  }
  out += "</g>\n";
  append_legend(out, navaids.size(), grid_step(frame.side));
  out += "</svg>\n";
  return out;
}

void write_map(OutputFile& map, const MapHeading& heading, std::span<const NavaidEntry> navaids) {
  put(map, map_svg(heading, navaids));
}

}  // namespace tarnweld
