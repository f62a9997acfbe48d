// The SVG elements the map is made of, each appended to the map's text:
// numbers, attributes, points, lines, texts and the navaids' symbols.
// Numbers are written with at most two decimals and no trailing zeros
// (12.5, 570, never "-0"); every element but a symbol's opening ends with
// its line end, LF.
//
//   append_line(out, {70, 90}, {1070, 90})  ->  <line x1="70" y1="90" x2="1070" y2="90"/>
#pragma once

#include <string>
#include <string_view>

#include "output/map/map_frame.h"

namespace tarnweld {

// Appends x with at most two decimals, without trailing zeros.
void append_number(std::string& out, double x);

// Appends ` name="x"`.
void append_attribute(std::string& out, std::string_view name, double x);

// Appends `x,y`, a point of a polygon's list.
void append_point(std::string& out, double x, double y);

// Appends a line from `from` to `to`; `extra` is written into the element
// as it stands (attributes with their leading blank).
void append_line(std::string& out, MapPoint from, MapPoint to, std::string_view extra = {});

// Appends a text element whose baseline starts at `at`; `attributes` as
// append_line's `extra`, `escaped` the element's content, escaped already.
void append_text(std::string& out, MapPoint at, std::string_view attributes,
                 std::string_view escaped);

// The navaids' symbol shapes, each drawn about its centre within
// kSymbolReach (map_labels.h) of it.
enum class SymbolShape { kCircle, kHexagon, kTriangle, kDiamond, kSquare };

// Opens the element of a symbol of `shape` centred on `at`, of the classes
// given and filled with `fill`, and gives its closing tag, left to the
// caller so that a <title> may come first.
[[nodiscard]] std::string_view open_symbol(std::string& out, SymbolShape shape,
                                           std::string_view fill, MapPoint at,
                                           std::string_view classes);

}  // namespace tarnweld
