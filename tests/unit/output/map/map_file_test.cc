// The map's SVG text: its heading, one symbol per navaid with its tooltip,
// an ILS's course, and texts that stay text.
#include "output/map/map_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "scenery/navaid_entry.h"
#include "support/navaid_entries.h"
#include "support/tool_run.h"

namespace tarnweld {
namespace {

using support::occurrences;

NavaidEntry navaid(const char* type, const char* frequency, double north, double east) {
  NavaidEntry entry = support::entry_of_type(type);
  entry.frequency_text = frequency;
  entry.north = north;
  entry.east = east;
  entry.range_nm = 18;
  return entry;
}

std::vector<NavaidEntry> one_of_each_kind() {
  std::vector<NavaidEntry> navaids{
      navaid("NDB", "460", 100, 100),   navaid("VOR", "116.8", 200, 100),
      navaid("ILS", "110.3", 300, 100), navaid("OM ", " n/a", 400, 100),
      navaid("MM ", " n/a", 500, 100),  navaid("IM ", " n/a", 600, 100),
      navaid("COM", "119.9", 700, 100)};
  for (std::size_t i = 0; i < navaids.size(); ++i) navaids[i].sequence = static_cast<float>(i + 1);
  navaids[2].line_shape = LineShape::kWithCourse;
  navaids[2].course = 490.0f / 3;
  navaids[2].slope = 3;
  return navaids;
}

const std::string kTitle = std::string("Seattle-Tacoma Intl KSEA") + std::string(6, ' ');

MapHeading heading_of(std::string_view title = kTitle, std::string_view name = "KSEA.sc1") {
  return MapHeading{
      .scenery_title = title, .file_name = name, .center_north = 400, .center_east = 100};
}

TEST(MapFile, ADocumentOfItsOwnWithOneSymbolPerNavaid) {
  const std::string svg = map_svg(heading_of(), one_of_each_kind());
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_NE(svg.find("xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\""), std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_EQ(occurrences(svg, "class=\"navaid "), 7u);
  struct Kind {
    const char* element;  // the symbol's opening, its kind and its fill
    const char* fill;
  };
  const Kind kinds[] = {
      {"<circle class=\"navaid ndb\"", "#8e24aa"},  {"<polygon class=\"navaid vor\"", "#1565c0"},
      {"<polygon class=\"navaid ils\"", "#2e7d32"}, {"<polygon class=\"navaid om\"", "#00897b"},
      {"<polygon class=\"navaid mm\"", "#f9a825"},  {"<polygon class=\"navaid im\"", "#6d4c41"},
      {"<rect class=\"navaid com\"", "#d32f2f"},
  };
  for (const Kind& kind : kinds) {
    const std::size_t at = svg.find(kind.element);
    ASSERT_NE(at, std::string::npos) << kind.element;
    EXPECT_EQ(occurrences(svg, kind.element), 1u) << kind.element;
    const std::string_view element = std::string_view(svg).substr(at, svg.find('>', at) - at);
    EXPECT_NE(element.find(std::string("fill=\"") + kind.fill + "\""), std::string::npos)
        << element;
  }
  for (const std::string_view outside : {"<script", "href", "url(", "<image", "<foreignObject"}) {
    EXPECT_EQ(svg.find(outside), std::string::npos) << outside;
  }
}

TEST(MapFile, EachSymbolsTooltipHoldsItsListingLinesValues) {
  const std::string svg = map_svg(heading_of(), one_of_each_kind());
  const char* tooltips[] = {
      "<title>1 NDB: north 100.0000, east 100.0000, range 18.0 nm, 460 kHz</title>",
      "<title>3 ILS: north 300.0000, east 100.0000, range 18.0 nm, 110.3 MHz, "
      "course 163.33\u00B0, slope 3.0\u00B0</title>",
      "<title>4 OM: north 400.0000, east 100.0000, range 18.0 nm, frequency n/a</title>",
      "<title>7 COM: north 700.0000, east 100.0000, range 18.0 nm, 119.9 MHz</title>",
  };
  for (const char* tooltip : tooltips) {
    EXPECT_EQ(occurrences(svg, tooltip), 1u) << tooltip;
  }
}

TEST(MapFile, AnIlsCourseIsALineFromItInItsDirection) {
  // One ILS at the centre: the plot's middle, (570, 590).
  struct Case {
    float course;
    const char* line;
  };
  const Case cases[] = {
      {0, "<line x1=\"570\" y1=\"590\" x2=\"570\" y2=\"550\"/>"},    // north: up
      {90, "<line x1=\"570\" y1=\"590\" x2=\"610\" y2=\"590\"/>"},   // east: right
      {180, "<line x1=\"570\" y1=\"590\" x2=\"570\" y2=\"630\"/>"},  // south: down
      {270, "<line x1=\"570\" y1=\"590\" x2=\"530\" y2=\"590\"/>"},
  };
  for (const Case& c : cases) {
    NavaidEntry ils = navaid("ILS", "110.3", 400, 100);
    ils.line_shape = LineShape::kWithCourse;
    ils.course = c.course;
    const std::string svg = map_svg(heading_of(), std::vector<NavaidEntry>{ils});
    const std::size_t courses = svg.find("<g class=\"courses\"");
    ASSERT_NE(courses, std::string::npos);
    EXPECT_EQ(svg.find(c.line), svg.find('\n', courses) + 1) << c.course;
  }
}

TEST(MapFile, NoNavaidStillGivesAWholeMap) {
  // The map of a run that fails at its first record.
  const std::string svg = map_svg(heading_of(), {});
  EXPECT_EQ(occurrences(svg, "class=\"navaid "), 0u);
  EXPECT_NE(svg.find("<g class=\"centre\""), std::string::npos);
  EXPECT_NE(svg.find(">0 navaids</text>"), std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

TEST(MapFile, HeadingTextsStayText) {
  struct Case {
    const char* name;
    std::string title;
    std::string file_name;
    const char* title_text;
    const char* name_text;
  };
  const Case cases[] = {
      {"the example", kTitle, "KSEA.sc1", ">Seattle-Tacoma Intl KSEA</text>", ">KSEA.sc1</text>"},
      {"markup in both", "<script>alert(1)</script> &", "<b>&.sc1",
       ">&lt;script&gt;alert(1)&lt;/script&gt; &amp;</text>", ">&lt;b&gt;&amp;.sc1</text>"},
      {"code page 437 and bytes of no UTF-8", std::string("Caf\x82\0\x01   ", 9), "K\xE9\x01.sc1",
       ">Café ☺</text>", ">K\uFFFD☺.sc1</text>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string svg = map_svg(heading_of(c.title, c.file_name), {});
    EXPECT_EQ(occurrences(svg, c.title_text), 1u) << svg.substr(0, 700);
    EXPECT_EQ(occurrences(svg, c.name_text), 1u);
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
  }
}

TEST(MapFile, WrittenWholeToItsFile) {
  OutputFile map = memory_output();
  write_map(map, heading_of(), one_of_each_kind());
  EXPECT_EQ(map.buffer, map_svg(heading_of(), one_of_each_kind()));
}

}  // namespace
}  // namespace tarnweld
