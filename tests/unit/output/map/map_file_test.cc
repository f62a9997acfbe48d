// The map's SVG text: its heading, one symbol per navaid with its tooltip,
// an ILS's course, and texts that stay text.
#include "output/map/map_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "output/map/map_spread.h"
#include "platform/files.h"
#include "scenery/navaid_entry.h"
#include "support/navaid_entries.h"
#include "support/source_tree.h"
#include "support/tool_run.h"

namespace tarnweld {
namespace {

using support::occurrences;

NavaidEntry navaid(const char* type, const char* frequency, double north, double east) {
  NavaidEntry entry = support::entry_of_type(type);
  entry.frequency_text = frequency;
  // At the 256ths at or below the place given, as a record holds it.
  const auto held = [](double v) { return std::floor(v * 256) / 256; };
  support::set_grid(entry, held(north), held(east));
  entry.range_word = 130;  // 18.0 nm
  return entry;
}

std::vector<NavaidEntry> one_of_each_kind() {
  std::vector<NavaidEntry> navaids{
      navaid("NDB", "460", 100, 100),   navaid("VOR", "116.8", 200, 100),
      navaid("ILS", "110.3", 300, 100), navaid("OM ", " n/a", 400, 100),
      navaid("MM ", " n/a", 500, 100),  navaid("IM ", " n/a", 600, 100),
      navaid("COM", "119.9", 700, 100)};
  for (std::size_t i = 0; i < navaids.size(); ++i)
    navaids[i].sequence = static_cast<std::uint32_t>(i + 1);
  navaids[2].line_shape = LineShape::kWithCourse;
  navaids[2].course = 490.0f / 3;
  navaids[2].slope = 3;
  return navaids;
}

const std::string kTitle = std::string("Seattle-Tacoma Intl KSEA") + std::string(6, ' ');

MapHeading heading_of(std::string_view title = kTitle, std::string_view name = "KSEA.sc1") {
  return MapHeading{.scenery_title = title,
                    .file_name = name,
                    .center_north = 400,
                    .center_east = 100,
                    .failure = {}};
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
      {"<circle class=\"navaid ndb\"", "#cc79a7"},  {"<polygon class=\"navaid vor\"", "#0072b2"},
      {"<polygon class=\"navaid ils\"", "#009e73"}, {"<polygon class=\"navaid om\"", "#56b4e9"},
      {"<polygon class=\"navaid mm\"", "#e69f00"},  {"<polygon class=\"navaid im\"", "#f0e442"},
      {"<rect class=\"navaid com\"", "#d55e00"},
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

TEST(MapFile, AnIlsCourseLineRunsTowardCoursePlus180) {
  // One ILS at the centre: the plot's middle, (570, 590). The line runs to
  // the approach side, where the markers are.
  struct Case {
    float course;
    const char* line;
  };
  const Case cases[] = {
      {0, "<line x1=\"570\" y1=\"590\" x2=\"570\" y2=\"630\"/>"},    // north: down
      {90, "<line x1=\"570\" y1=\"590\" x2=\"530\" y2=\"590\"/>"},   // east: left
      {180, "<line x1=\"570\" y1=\"590\" x2=\"570\" y2=\"550\"/>"},  // south: up
      {270, "<line x1=\"570\" y1=\"590\" x2=\"610\" y2=\"590\"/>"},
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

// The text of every text element of the map's group of that class, in the
// order drawn.
std::vector<std::string> texts_in(const std::string& svg, const std::string& group_class) {
  std::vector<std::string> texts;
  const std::size_t group = svg.find("<g class=\"" + group_class + "\"");
  const std::size_t end = svg.find("</g>", group);
  for (std::size_t at = svg.find("<text", group); at < end; at = svg.find("<text", at + 1)) {
    const std::size_t open = svg.find('>', at) + 1;
    texts.push_back(svg.substr(open, svg.find("</text>", open) - open));
  }
  return texts;
}

std::vector<std::string> labels_of(const std::string& svg) { return texts_in(svg, "labels"); }

TEST(MapFile, LabelsNameTheKindTheNumberAndTheFrequency) {
  EXPECT_EQ(labels_of(map_svg(heading_of(), one_of_each_kind())),
            (std::vector<std::string>{"NDB1 460", "VOR2 116.8", "ILS3 110.3", "OM4", "MM5", "IM6",
                                      "COM7 119.9"}));
  NavaidEntry far = navaid("VOR", "112.1", 100, 100);
  far.sequence = 123;
  EXPECT_EQ(labels_of(map_svg(heading_of(), std::vector<NavaidEntry>{far})),
            std::vector<std::string>{"VOR123 112.1"});
}

TEST(MapFile, ANavaidAtTheSceneryCentreKeepsItsLabel) {
  // The centre is at north 400, east 100.
  const std::vector<NavaidEntry> at_centre{navaid("NDB", "350", 400, 100)};
  EXPECT_EQ(labels_of(map_svg(heading_of(), at_centre)), std::vector<std::string>{"NDB0 350"});
  // The centre mark lies beneath the symbols, the labels and the ILS lines.
  const std::string svg = map_svg(heading_of(), at_centre);
  EXPECT_LT(svg.find("<g class=\"centre\""), svg.find("<g class=\"courses\""));
}

// Navaids at one place: up to kMostSpread each a symbol of its own around
// it, with a leader to a dot at the place; one more, and they are a badge.
TEST(MapFile, NavaidsAtOnePlaceStandAroundItOrInABadge) {
  struct Case {
    std::size_t count;
    std::size_t symbols;
    std::size_t badges;
  };
  const Case cases[] = {
      {1, 1, 0}, {2, 2, 0}, {kMostSpread, kMostSpread, 0}, {kMostSpread + 1, 0, 1}, {3222, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<NavaidEntry> navaids;
    for (std::size_t i = 0; i < c.count; ++i) {
      navaids.push_back(navaid("COM", "119.9", 300, 200));
      navaids.back().sequence = static_cast<std::uint32_t>(i + 1);
    }
    const std::string svg = map_svg(heading_of(), navaids);
    EXPECT_EQ(occurrences(svg, "class=\"navaid com\""), c.symbols);
    EXPECT_EQ(occurrences(svg, "<g class=\"badge\">"), c.badges);
    const std::size_t spread = svg.find("<g class=\"spread\"");
    const std::string leaders = svg.substr(spread, svg.find("</g>", spread) - spread);
    EXPECT_EQ(occurrences(leaders, "<line"), c.symbols > 1 ? c.symbols : 0);
    EXPECT_EQ(occurrences(leaders, "<circle"), c.symbols > 1 ? c.symbols : 0);
    if (c.badges == 1) {
      // The badge shows the count; its tooltip names every navaid.
      EXPECT_NE(svg.find(">" + std::to_string(c.count) + "</text>\n</g>"), std::string::npos);
      EXPECT_NE(svg.find("<title>" + std::to_string(c.count) + " navaids at one place:\n1 COM"),
                std::string::npos);
      for (std::size_t i = 1; i <= c.count; ++i) {
        ASSERT_NE(svg.find("\n" + std::to_string(i) + " COM: north 300.0000"), std::string::npos)
            << i;
      }
    }
  }
}

TEST(MapFile, GridLinesAndValuesOnlyWithinTheGrid) {
  struct Case {
    double place;  // one navaid and the centre there, on both axes
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {0, {"0", "1", "1", "0"}},       // no -1 on either axis
      {65535.99, {"65535", "65535"}},  // no 65536 or 65537
      {30000, {"29999", "30000", "30001", "30001", "30000", "29999"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    MapHeading heading = heading_of();
    heading.center_north = c.place;
    heading.center_east = c.place;
    const std::string svg =
        map_svg(heading, std::vector<NavaidEntry>{navaid("NDB", "350", c.place, c.place)});
    EXPECT_EQ(texts_in(svg, "grid-values"), c.values);
    const std::size_t grid = svg.find("<g class=\"grid\"");
    EXPECT_EQ(occurrences(svg.substr(grid, svg.find("</g>", grid) - grid), "<line"),
              c.values.size());
  }
}

TEST(MapFile, AFailureIsSaidInTheHeadingBand) {
  struct Case {
    const char* name;
    MapFailure failure;
    const char* line;  // empty: no failure line
  };
  const Case cases[] = {
      {"none", {}, ""},
      {"part way",
       {.number = 61, .message = "Disk full", .record = 5},
       "Run stopped by failure 61 at record 5: Disk full"},
      {"after the walk",
       {.number = 57, .message = "Device I/O error", .record = std::nullopt},
       "Run stopped by failure 57 after the last record: Device I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapHeading heading = heading_of();
    heading.failure = c.failure;
    const std::string svg = map_svg(heading, one_of_each_kind());
    const std::size_t at = svg.find("class=\"failure\"");
    if (*c.line == 0) {
      EXPECT_EQ(at, std::string::npos);
      continue;
    }
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(svg.find(std::string(">") + c.line + "</text>", at), std::string::npos);
    // Above the plot, whose top is at 90.
    EXPECT_LT(svg.find("<g class=\"grid\""), svg.find("<rect class=\"frame\""));
    EXPECT_LT(at, svg.find("<g class=\"grid\""));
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
      {"a right-to-left override", "X", "ABC\u202EGNP.EXE.sc1", ">X</text>",
       ">ABC\uFFFDGNP.EXE.sc1</text>"},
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

// The heading shows at most 133 characters of the name (1240 units at 0.62
// em of 15 units each): a longer one is shortened in its middle, keeping
// its base name; the <title> keeps it whole.
TEST(MapFile, ALongNameIsShortenedInItsMiddleInTheHeadingOnly) {
  struct Case {
    std::size_t directory;  // characters before the base name's '/'
    bool shortened;
  };
  const Case cases[] = {{124, false}, {125, true}};  // base name "/KSEA.sc1": 9 characters
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    const std::string name = std::string(c.directory, 'd') + "/KSEA.sc1";
    const std::string svg = map_svg(heading_of(kTitle, name), {});
    EXPECT_EQ(occurrences(svg, "<title>Navaids of " + name + "</title>"), 1u);
    const std::size_t at = svg.find("class=\"file-name\"");
    const std::size_t open = svg.find('>', at) + 1;
    const std::string shown = svg.substr(open, svg.find("</text>", open) - open);
    if (c.shortened) {
      EXPECT_EQ(shown, std::string(133 - 9, 'd') + "\u2026KSEA.sc1");
    } else {
      EXPECT_EQ(shown, name);
    }
  }
}

// The README's figure for a crowded map: of 1,400 navaids at uniformly
// random places over the whole grid (a fixed seed, the seven kinds in turn,
// every third an ILS's course among them), the share that keeps its label,
// in whole per cent. The README states it; this measures it.
TEST(MapFile, TheShareOfLabelsKeptIsTheReadmesFigure) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> grid(0, 65536);
  const char* const types[] = {"NDB", "VOR", "ILS", "OM ", "MM ", "IM ", "COM"};
  const char* const frequencies[] = {"350", "113.9", "110.3", " n/a", " n/a", " n/a", "119.9"};
  std::vector<NavaidEntry> navaids;
  for (int i = 0; i < 1400; ++i) {
    navaids.push_back(navaid(types[i % 7], frequencies[i % 7], grid(random), grid(random)));
    navaids.back().sequence = static_cast<std::uint32_t>(i + 1);
    if (i % 7 == 2) {
      navaids.back().line_shape = LineShape::kWithCourse;
      navaids.back().course = static_cast<float>(grid(random) / 65536 * 360);
    }
  }
  MapHeading heading = heading_of();
  heading.center_north = 32768;
  heading.center_east = 32768;
  const std::size_t kept = labels_of(map_svg(heading, navaids)).size();
  const long share = std::lround(100.0 * static_cast<double>(kept) / 1400);

  const std::string readme = support::source_tree_file("README.md");
  const std::string before = " % of them keep their label";
  const std::size_t at = readme.find(before);
  ASSERT_NE(at, std::string::npos) << "the README's figure";
  const std::size_t digits = readme.find_last_not_of("0123456789", at - 1) + 1;
  EXPECT_EQ(readme.substr(digits, at - digits), std::to_string(share))
      << kept << " of 1400 labels kept";
}

TEST(MapFile, WrittenWholeToItsFile) {
  OutputFile map = memory_output();
  write_map(map, heading_of(), one_of_each_kind());
  EXPECT_EQ(map.buffer, map_svg(heading_of(), one_of_each_kind()));
}

}  // namespace
}  // namespace tarnweld
