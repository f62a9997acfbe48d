// The map's SVG elements: numbers with at most two decimals, and symbols
// that stay within the reach the labels keep clear of.
#include "output/map/svg_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "output/map/map_labels.h"

namespace tarnweld {
namespace {

TEST(SvgElements, NumbersHaveAtMostTwoDecimalsAndNoTrailingZeros) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {570, "570"},        {12.5, "12.5"},     {80.375, "80.38"},  // to nearest, ties to even digit
      {431.214, "431.21"}, {0.004, "0"},       {-0.004, "0"},      // never "-0"
      {-0.005, "-0.01"},   {-12.25, "-12.25"}, {1e6, "1000000"},  {65535.996, "65536"},
  };
  for (const Case& c : cases) {
    // The "=" already in the string shows that the number is appended, and that cutting its
    // trailing zeros leaves earlier text alone.
    std::string out = "=";
    append_number(out, c.x);
    EXPECT_EQ(out, std::string("=") + c.text) << c.x;
  }
}

TEST(SvgElements, LinesAndTextsAreWholeElements) {
  std::string out;
  // The extra attributes bring their own leading space. The text comes already escaped: "&amp;"
  // goes out as it is, not escaped a second time.
  append_line(out, {70, 90}, {1070, 90.5}, " stroke=\"#222222\"");
  append_text(out, {20, 40}, " class=\"title\"", "a &amp; b");
  EXPECT_EQ(out,
            "<line x1=\"70\" y1=\"90\" x2=\"1070\" y2=\"90.5\" stroke=\"#222222\"/>\n"
            "<text x=\"20\" y=\"40\" class=\"title\">a &amp; b</text>\n");
}

// The farthest any drawn coordinate of the element lies from `at` on
// either axis.
double reach_of(const std::string& element, MapPoint at) {
  // Groups 1 and 2 take a named attribute, groups 3 and 4 an "x,y" pair of a polygon's points.
  // With cx and cy in the list, the tail of "cx=" is not read as a rect's x.
  static const std::regex number(
      R"((cx|cy|x|y|width|height|r)="([-0-9.]+)\"|([-0-9.]+),([-0-9.]+))");
  double reach = 0;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  for (std::sregex_iterator it(element.begin(), element.end(), number), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (m[3].matched) {
      reach =
          std::max({reach, std::fabs(std::stod(m[3]) - at.x), std::fabs(std::stod(m[4]) - at.y)});
      continue;
    }
    const std::string name = m[1];
    const double value = std::stod(m[2]);
    if (name == "r") reach = std::max(reach, value);
    if (name == "x") x = value;
    if (name == "y") y = value;
    if (name == "width") width = value;
    if (name == "height") height = value;
  }
  // A rect's edges need x and width together, so they are worked out after the loop: x 494 and
  // width 12 around 500 reach 6 on both sides. Circles and polygons leave width at 0.
  if (width > 0) {
    reach = std::max({reach, at.x - x, x + width - at.x, at.y - y, y + height - at.y});
  }
  return reach;
}

TEST(SvgElements, EachSymbolIsFilledAndStaysWithinTheSymbolReach) {
  struct Case {
    SymbolShape shape;
    const char* opening;
    const char* close;
  };
  const Case cases[] = {
      {SymbolShape::kCircle, "<circle class=\"navaid x\"", "</circle>\n"},
      {SymbolShape::kHexagon, "<polygon class=\"navaid x\"", "</polygon>\n"},
      {SymbolShape::kTriangle, "<polygon class=\"navaid x\"", "</polygon>\n"},
      {SymbolShape::kDiamond, "<polygon class=\"navaid x\"", "</polygon>\n"},
      {SymbolShape::kSquare, "<rect class=\"navaid x\"", "</rect>\n"},
  };
  const MapPoint at{500, 400};
  double largest = 0;
  for (const Case& c : cases) {
    std::string out;
    // Only the opening tag is appended; the closing one is returned, so that a caller can put
    // content such as a tooltip between them.
    const std::string_view close = open_symbol(out, c.shape, "#123456", at, "navaid x");
    SCOPED_TRACE(out);
    EXPECT_TRUE(out.starts_with(c.opening));
    EXPECT_TRUE(out.ends_with(" fill=\"#123456\">"));
    EXPECT_EQ(close, c.close);
    const double reach = reach_of(out, at);
    // A reach of 0 would mean that no coordinate was found, and the upper bound below would then
    // hold for nothing.
    EXPECT_GT(reach, 0);
    // Coordinates are written to two decimals, each up to 0.005 off; a rect's x plus width can add
    // two such errors.
    EXPECT_LE(reach, kSymbolReach + 0.01);
    largest = std::max(largest, reach);
  }
  // At least one shape must come up to the limit, which keeps kSymbolReach from being larger than
  // the symbols need.
  EXPECT_NEAR(largest, kSymbolReach, 0.01);
}

}  // namespace
}  // namespace tarnweld
