#include "output/map/map_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "output/listed_values.h"
#include "output/map/map_frame.h"
#include "output/map/map_heading.h"
#include "output/map/map_labels.h"
#include "output/map/map_spread.h"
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

// Indexed by NavaidKind; the legend lists the rows in this order. Each kind
// has a shape of its own, so that a grey-scale print tells them apart, and
// a colour of the Okabe-Ito palette, made for readers with a colour-vision
// deficiency.
constexpr std::array kKinds{
    KindStyle{NavaidKind::kNdb, "ndb", "NDB", "#cc79a7", SymbolShape::kCircle},
    KindStyle{NavaidKind::kVor, "vor", "VOR", "#0072b2", SymbolShape::kHexagon},
    KindStyle{NavaidKind::kIls, "ils", "ILS and its course", "#009e73", SymbolShape::kTriangle},
    KindStyle{NavaidKind::kOuterMarker, "om", "outer marker", "#56b4e9", SymbolShape::kDiamond},
    KindStyle{NavaidKind::kMiddleMarker, "mm", "middle marker", "#e69f00",
              SymbolShape::kWideDiamond},
    KindStyle{NavaidKind::kInnerMarker, "im", "inner marker", "#f0e442", SymbolShape::kTallDiamond},
    KindStyle{NavaidKind::kCom, "com", "communication", "#d55e00", SymbolShape::kSquare},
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

// An ILS's course line, drawn toward course + 180 degrees: the approach
// side, where its markers are, as charts draw the localizer.
constexpr double kCourseLength = 40;
constexpr double kCourseWidth = 1.5;
constexpr double kCentreCross = kCentreReach;
constexpr double kCentreRing = 4;
constexpr double kDotRadius = 2;  // the true place of navaids drawn around it
constexpr double kBadgeFontSize = 9;

// A text's width is estimated at kCharWidthEm a character, a margin over
// the 0.5 to 0.55 em of a sans-serif font's usual letters.
constexpr double kCharWidthEm = 0.62;

// The heading band's texts: where each starts, and its font size. A name is
// shortened to the characters that fit the band's width.
constexpr MapPoint kTitleAt{20, 34};
constexpr double kTitleFontSize = 24;
constexpr MapPoint kFileNameAt{20, 58};
constexpr double kFileNameFontSize = 15;
constexpr MapPoint kFailureAt{20, 80};
constexpr double kFailureFontSize = 14;
constexpr auto kFileNameMost = static_cast<std::size_t>((kPictureWidth - 2 * kFileNameAt.x) /
                                                        (kCharWidthEm * kFileNameFontSize));
static_assert(kFailureAt.y + kFailureFontSize / 6 < kPlotTop, "the heading band above the plot");

// The grid values: left of the plot by the gap, below it by the drop, on
// the line's height lowered by the lift to centre them. The grid's values
// run from 0 to 65535; no line or value is drawn outside them.
constexpr double kGridValueFontSize = 11;
constexpr double kGridValueGap = 6;
constexpr double kGridValueDrop = 18;
constexpr double kGridValueLift = 4;
constexpr double kGridLowest = 0;
constexpr double kGridHighest = 65535;

constexpr double kLegendFontSize = 13;

constexpr std::string_view kBackground = "#ffffff";
constexpr std::string_view kInk = "#1a1a1a";

// The tooltip's text: the values of the navaid's listing line.
std::string tooltip_text(const NavaidEntry& entry) {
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
  return text;
}

void append_title(std::string& out, std::string_view text) {
  out += "<title>";
  append_xml_escaped(out, text);
  out += "</title>";
}

// The label: the type without blanks, the number and the frequency where
// there is one ("VOR2 116.8", "OM4").
std::string label_of(const NavaidEntry& entry) {
  std::string label(listed_type(entry));
  append_listed(label, ListedField::kNumber, entry);
  if (!listed_frequency(entry).empty()) {
    label += ' ';
    label += listed_frequency(entry);
  }
  return label;
}

// The far end of an ILS's course line from its place.
MapPoint course_end(MapPoint at, float course) {
  const double angle = (static_cast<double>(course) + 180) * std::numbers::pi / 180;
  return {at.x + kCourseLength * std::sin(angle), at.y - kCourseLength * std::cos(angle)};
}

void append_heading(std::string& out, const MapHeading& heading) {
  // The title without the blanks (and zero bytes) that fill its field.
  std::string_view title = heading.scenery_title;
  while (!title.empty() && (title.back() == ' ' || title.back() == '\0')) title.remove_suffix(1);
  std::string attributes = " class=\"title\"";
  append_attribute(attributes, "font-size", kTitleFontSize);
  attributes += " font-weight=\"bold\" xml:space=\"preserve\"";
  append_text(out, kTitleAt, attributes, cp437_xml_text(title));

  std::string name;
  append_xml_characters(
      name, shortened_in_middle(file_name_characters(heading.file_name), kFileNameMost));
  attributes = " class=\"file-name\"";
  append_attribute(attributes, "font-size", kFileNameFontSize);
  attributes += " fill=\"#444444\" xml:space=\"preserve\"";
  append_text(out, kFileNameAt, attributes, name);

  const std::string failure = failure_line(heading.failure);
  if (failure.empty()) return;
  std::string text;
  append_xml_escaped(text, failure);
  attributes = " class=\"failure\"";
  append_attribute(attributes, "font-size", kFailureFontSize);
  attributes += " font-weight=\"bold\" fill=\"#a52a00\"";
  append_text(out, kFailureAt, attributes, text);
}

void append_grid(std::string& out, const MapFrame& frame) {
  const double step = grid_step(frame.side);
  const double scale = kPlotSize / frame.side;
  std::string values;
  out += "<g class=\"grid\" stroke=\"#e3e3e3\" stroke-width=\"1\">\n";
  const double east_last = std::min(frame.east_left + frame.side, kGridHighest);
  for (double east = std::max(std::ceil(frame.east_left / step) * step, kGridLowest);
       east <= east_last; east += step) {
    const double x = kPlotLeft + (east - frame.east_left) * scale;
    append_line(out, {x, kPlotTop}, {x, kPlotTop + kPlotSize});
    std::string digits;
    append_number(digits, east);
    append_text(values, {x, kPlotTop + kPlotSize + kGridValueDrop}, " text-anchor=\"middle\"",
                digits);
  }
  const double north_last = std::max(frame.north_top - frame.side, kGridLowest);
  for (double north = std::min(std::floor(frame.north_top / step) * step, kGridHighest);
       north >= north_last; north -= step) {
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
  append_listed_value(values, ListedField::kNorth, heading.center_north);
  values += ", east ";
  append_listed_value(values, ListedField::kEast, heading.center_east);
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

void append_dot(std::string& out, MapPoint at) {
  out += "<circle";
  append_attribute(out, "cx", at.x);
  append_attribute(out, "cy", at.y);
  append_attribute(out, "r", kDotRadius);
  out += "/>\n";
}

// A badge's radius: kBadgeReach, or more for a count whose digits, at
// 0.62 em each, would not fit inside it with a unit to spare each side.
double badge_radius(std::size_t count) {
  const auto digits = static_cast<double>(std::to_string(count).size());
  return std::max(kBadgeReach, digits * kCharWidthEm * kBadgeFontSize / 2 + 2);
}

// A badge: the count of the navaids at one place, which its tooltip lists.
void append_badge(std::string& out, MapPoint at, std::string_view classes, std::size_t count,
                  std::string_view tooltip) {
  out += "<g class=\"";
  out += classes;
  out += "\">";
  if (!tooltip.empty()) append_title(out, tooltip);
  out += "\n<circle";
  append_attribute(out, "cx", at.x);
  append_attribute(out, "cy", at.y);
  append_attribute(out, "r", badge_radius(count));
  out += " fill=\"#ffffff\" stroke=\"";
  out += kInk;
  out += "\" stroke-width=\"1.5\"/>\n";
  std::string attributes = " text-anchor=\"middle\"";
  append_attribute(attributes, "font-size", kBadgeFontSize);
  attributes += " font-weight=\"bold\" fill=\"";
  attributes += kInk;
  attributes += '"';
  append_text(out, {at.x, at.y + kBadgeFontSize / 3}, attributes, std::to_string(count));
  out += "</g>\n";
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
  out += "<g stroke=\"";
  out += kInk;
  out += "\" stroke-width=\"0.8\">\n";
  for (const KindStyle& style : kKinds) {
    out += open_symbol(out, style.shape, style.fill, {x, y}, "legend-symbol");
    y += 26;
  }
  out += "</g>\n";
  y = kPlotTop + 90;
  for (const KindStyle& style : kKinds) {
    append_text(out, {x + 16, y + 4.5}, "", style.legend);
    y += 26;
  }
  append_line(out, {x - kCentreCross, y}, {x + kCentreCross, y},
              " stroke=\"#555555\" stroke-width=\"1.5\"");
  append_line(out, {x, y - kCentreCross}, {x, y + kCentreCross},
              " stroke=\"#555555\" stroke-width=\"1.5\"");
  append_text(out, {x + 16, y + 4.5}, "", "scenery centre");
  y += 26;
  // Navaids drawn around their shared place, and the badge of many.
  append_line(out, {x - 8, y + 6}, {x + 4, y - 4}, " stroke=\"#555555\" stroke-width=\"0.8\"");
  append_dot(out, {x - 8, y + 6});
  append_text(out, {x + 16, y + 4.5}, "", "navaids at one place");
  y += 30;
  std::string many = std::to_string(kMostSpread + 1);
  append_badge(out, {x, y}, "legend-badge", kMostSpread + 1, {});
  append_text(out, {x + 16, y + 4.5}, "", many + " or more at a place");
  y += 44;
  std::string text = std::to_string(count);
  text += count == 1 ? " navaid" : " navaids";
  append_text(out, {x - 6, y}, "", text);
  text = "grid lines every ";
  append_number(text, step);
  append_text(out, {x - 6, y + 20}, "", text);
  append_text(out, {x - 6, y + 40}, "", "labels: kind, number");
  append_text(out, {x - 6, y + 56}, "", "and frequency, where");
  append_text(out, {x - 6, y + 72}, "", "room");
  out += "</g>\n";
}

}  // namespace

std::string map_svg(const MapHeading& heading, std::span<const NavaidEntry> navaids) {
  const MapFrame frame = map_frame(heading.center_north, heading.center_east, navaids);
  std::vector<MapPoint> points;
  points.reserve(navaids.size());
  for (const NavaidEntry& navaid : navaids) {
    points.push_back(map_point(frame, navaid.north(), navaid.east()));
  }
  const SpreadSymbols spread = spread_symbols(points);
  const auto in_badge = [&](std::size_t i) { return spread.groups[spread.group[i]].badge; };
  const auto around_place = [&](std::size_t i) {
    return spread.groups[spread.group[i]].members.size() > 1 && !in_badge(i);
  };

  // What the labels keep clear of: the symbols and badges as drawn, the
  // dots of the places navaids are drawn around, the ILS lines.
  std::vector<Box> obstacles;
  std::vector<LabelRequest> requests(navaids.size());
  std::vector<std::string> labels(navaids.size());
  for (std::size_t i = 0; i < navaids.size(); ++i) {
    if (in_badge(i)) continue;
    labels[i] = label_of(navaids[i]);
    requests[i] = LabelRequest{spread.shown[i], labels[i].size()};
    obstacles.push_back(box_around(spread.shown[i], kSymbolReach));
    if (around_place(i)) obstacles.push_back(box_around(points[i], kDotRadius));
    if (navaids[i].line_shape == LineShape::kWithCourse) {
      append_line_boxes(obstacles, points[i], course_end(points[i], navaids[i].course),
                        kCourseWidth);
    }
  }
  for (const SymbolGroup& group : spread.groups) {
    if (group.badge) {
      obstacles.push_back(box_around(group.place, badge_radius(group.members.size())));
    }
  }
  const std::vector<LabelPlace> places = place_labels(requests, obstacles);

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
  append_heading(out, heading);
  append_grid(out, frame);
  out += "<rect class=\"frame\"";
  append_attribute(out, "x", kPlotLeft);
  append_attribute(out, "y", kPlotTop);
  append_attribute(out, "width", kPlotSize);
  append_attribute(out, "height", kPlotSize);
  out += " fill=\"none\" stroke=\"#9e9e9e\"/>\n";
  // Beneath every navaid and label: the scenery centre.
  append_centre(out, map_point(frame, heading.center_north, heading.center_east), heading);

  out += "<g class=\"courses\" stroke=\"";
  out += kIlsStyle.fill;
  out += '"';
  append_attribute(out, "stroke-width", kCourseWidth);
  out += ">\n";
  for (std::size_t i = 0; i < navaids.size(); ++i) {
    if (navaids[i].line_shape != LineShape::kWithCourse) continue;
    append_line(out, points[i], course_end(points[i], navaids[i].course));
  }
  out += "</g>\n<g class=\"spread\" stroke=\"#555555\" stroke-width=\"0.8\" fill=\"";
  out += kInk;
  out += "\">\n";
  for (std::size_t i = 0; i < navaids.size(); ++i) {
    if (!around_place(i)) continue;
    append_line(out, points[i], spread.shown[i]);
    append_dot(out, points[i]);
  }
  out += "</g>\n<g class=\"labels\"";
  append_attribute(out, "font-size", kLabelFontSize);
  out += " fill=\"#333333\">\n";
  for (std::size_t i = 0; i < navaids.size(); ++i) {
    if (places[i] == LabelPlace::kLeftOut) continue;
    const LabelText text = label_text(spread.shown[i], places[i]);
    std::string escaped;
    append_xml_escaped(escaped, labels[i]);
    append_text(out, text.at, text.anchor, escaped);
  }
  out += "</g>\n";
  // The badges beneath the symbols: a crowd that found no room around its
  // place may lie under a neighbour's symbol, which stays whole.
  for (const SymbolGroup& group : spread.groups) {
    if (!group.badge) continue;
    std::string tooltip = std::to_string(group.members.size()) + " navaids at one place:";
    for (const std::size_t i : group.members) {
      tooltip += '\n';
      tooltip += tooltip_text(navaids[i]);
    }
    append_badge(out, group.place, "badge", group.members.size(), tooltip);
  }
  out += "<g class=\"navaids\" stroke=\"";
  out += kInk;
  out += "\" stroke-width=\"0.8\">\n";
  for (std::size_t i = 0; i < navaids.size(); ++i) {
    if (in_badge(i)) continue;
    const KindStyle& style = style_of(navaids[i].kind);
    std::string classes = "navaid ";
    classes += style.kind;
    const std::string_view close =
        open_symbol(out, style.shape, style.fill, spread.shown[i], classes);
    append_title(out, tooltip_text(navaids[i]));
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
