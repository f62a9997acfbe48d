// The map, <name>.svg, that --map adds: an SVG file that parses as XML,
// with a symbol of its own for each navaid where the mapping puts it (or
// around a shared place, joined to it by a leader), or a badge that names
// it, which rendered shows each symbol's colour at its centre, the labels
// asked for inked, an ILS's line on its markers' side and the background
// where nothing is; written whole after the walk, also after a failure,
// which its heading names; texts that stay text; none when the run ends
// before the listing is opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/navaid_mix.h"
#include "support/scenery_builder.h"
#include "support/source_tree.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = "examples/KSEA.sc1";
const fs::path kGolden = "tests/golden";
const fs::path kRenderer = "/usr/bin/rsvg-convert";
constexpr std::string_view kNoRenderer = "no /usr/bin/rsvg-convert (Debian: librsvg2-bin)";

class MapOutputTest : public ToolRunTest {
 protected:
  MapOutputTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  // The map of the run on `base` checked by map_checks.py against its
  // scenery and its table, rendered.
  void expect_map_checks(const std::string& base, std::vector<std::string> arguments = {}) {
    if (!python_available()) GTEST_SKIP() << kNoPython;
    if (!fs::exists(kRenderer)) GTEST_SKIP() << kNoRenderer;
    arguments.insert(arguments.begin(), {base, "--render", kRenderer.string()});
    const ToolResult check = run_python_check("map_checks.py", dir(), arguments);
    EXPECT_EQ(check.exit_status, 0) << check.output << check.errors;
  }
};

TEST_F(MapOutputTest, ExampleMapIsTheGoldenPicture) {
  keep_file("KSEA.sc1", source_tree_file(kExample));
  const ToolResult plain = run({"KSEA"});
  ASSERT_EQ(plain.exit_status, 0);

  const ToolResult result = run({"--map", "KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, plain.output) << "the same screen";
  EXPECT_EQ(file_names(),
            (std::vector<std::string>{"KSEA.FPD", "KSEA.nav", "KSEA.sc1", "KSEA.svg"}));
  EXPECT_EQ(file_bytes("KSEA.nav"), source_tree_file(kGolden / "KSEA.nav"));
  EXPECT_EQ(file_bytes("KSEA.FPD"), source_tree_file(kGolden / "KSEA.FPD"));
  EXPECT_EQ(file_bytes("KSEA.svg"), source_tree_file(kGolden / "KSEA.svg"));

  const ToolResult both = run({"--csv", "--map", "KSEA"});
  ASSERT_EQ(both.exit_status, 0);
  EXPECT_EQ(file_bytes("KSEA.svg"), source_tree_file(kGolden / "KSEA.svg"));
  // Every navaid labelled, COM 7 and 8 at one point among them; the ILS's
  // line toward its three markers.
  expect_map_checks(
      "KSEA", {"--title", "Seattle-Tacoma Intl KSEA", "--file-name", "KSEA.sc1", "--failure", "",
               "--labelled", "1,2,3,4,5,6,7,8,9", "--ils-markers", "3:4,3:5,3:6"});
}

TEST_F(MapOutputTest, MapOfTheMostNavaidsASectionHoldsStaysReadable) {
  keep_file("KSEA.sc1", scenery_bytes({.title = "MIX", .section = mixed_section(1400)}));

  const ToolResult result = run({"--map", "--csv", "KSEA"});

  ASSERT_EQ(result.exit_status, 0);
  const std::string svg = file_bytes("KSEA.svg");
  // Nearly every navaid a symbol of its own; map_checks.py finds the rest
  // in badges.
  EXPECT_GT(occurrences(svg, "class=\"navaid "), 1350u);
  // Labels where there is room, left out where they would overlap.
  const std::size_t labels_at = svg.find("<g class=\"labels\"");
  const std::size_t labels_end = svg.find("</g>", labels_at);
  ASSERT_NE(labels_at, std::string::npos);
  const std::size_t labels =
      occurrences(std::string_view(svg).substr(labels_at, labels_end - labels_at), "<text ");
  EXPECT_GT(labels, 200u);
  EXPECT_LT(labels, 1400u);
  EXPECT_LT(svg.size(), 1'000'000u);
  expect_map_checks("KSEA");
}

// The most crowded sections stay readable, and render in well under a
// second: the most NDB and VOR records a section holds spread over the
// grid, and the most communication records at one point, one badge.
TEST_F(MapOutputTest, TheMostCrowdedSectionsRenderQuickly) {
  std::string spread;
  std::uint32_t state = 12345;
  const auto next_word = [&] {
    state = state * 1103515245U + 12345U;
    return static_cast<std::uint16_t>(state >> 16);
  };
  for (int i = 0; i < 1449; ++i) {
    spread += radio_beacon_record({.kind = static_cast<std::uint8_t>(i % 2 == 0 ? 29 : 0),
                                   .range = 100,
                                   .bcd_low = 0x50,
                                   .bcd_high = 0x13,
                                   .east_word = next_word(),
                                   .north_word = next_word()});
  }
  std::string at_one_point;
  for (int i = 0; i < 3222; ++i) {
    at_one_point += com_record({.size = 9, .north_word = 100, .east_word = 200});
  }
  struct Case {
    const char* name;
    std::string section;
    std::size_t navaids;
    std::size_t badges;
  };
  const Case cases[] = {
      {"1449 NDB and VOR spread", spread, 1449, 0},
      {"3222 COM at one point", at_one_point, 3222, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery_bytes({.title = "CROWDED", .section = c.section}));

    const ToolResult result = run({"--map", "--csv", "KSEA"});

    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(crlf_lines(file_bytes("KSEA.csv")).size(), c.navaids + 1);
    EXPECT_EQ(occurrences(file_bytes("KSEA.svg"), "<g class=\"badge\">"), c.badges);
    expect_map_checks("KSEA", {"--render-limit", "1.0"});
  }
}

TEST_F(MapOutputTest, OneNavaidOrSeveralAtOnePlaceStillGiveABox) {
  const std::string ndb = radio_beacon_record({.range = 100, .bcd_low = 0x50, .bcd_high = 0x03});
  struct Case {
    const char* name;
    std::string section;
    std::uint32_t center_north;  // the header's field
  };
  const Case cases[] = {
      // The centre's field 0 is the grid value 16384, the NDB's place.
      {"one navaid at the centre", ndb, header_grid_field(16384)},
      {"one navaid off the centre", ndb, header_grid_field(16390, 0x8000)},
      {"three at one place, the centre's", ndb + ndb + ndb, header_grid_field(16384)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery_bytes({.center_east = header_grid_field(16384),
                                         .center_north = c.center_north,
                                         .section = c.section}));

    const ToolResult result = run({"--csv", "--map", "KSEA"});

    ASSERT_EQ(result.exit_status, 0);
    // Each has a blob of its own and its label, the centre mark beneath.
    const std::size_t count = c.section.size() / ndb.size();
    expect_map_checks("KSEA", {"--labelled", count == 1 ? "1" : "1,2,3"});
  }
}

TEST_F(MapOutputTest, MapOfTheRecordsBeforeAFailure) {
  const std::string ndb = radio_beacon_record({.range = 100, .bcd_low = 0x50, .bcd_high = 0x03});
  const std::string ils = ils_record({.range = 70,
                                      .bcd_low = 0x30,
                                      .bcd_high = 0x10,
                                      .east_word = 30,
                                      .north_word = 20,
                                      .course = 490,
                                      .slope = 27300});
  // The third record starts at the section's second-to-last byte.
  keep_file("KSEA.sc1", scenery_bytes({.section = ndb + ils + "\xEE\xEE"}));

  const ToolResult result = run({"--map", "--csv", "KSEA"});

  EXPECT_EQ(result.exit_status, 5);
  const std::string svg = file_bytes("KSEA.svg");
  EXPECT_EQ(occurrences(svg, "class=\"navaid "), 2u);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  expect_map_checks("KSEA",
                    {"--failure", "Run stopped by failure 5 at record 3: Illegal function call"});
}

TEST_F(MapOutputTest, AFailureAfterTheWalkIsNamedToo) {
  // The listing on a device that refuses its lines, handed over at its
  // close: the map, written after it, says so.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const std::string ndb = radio_beacon_record({.range = 100, .bcd_low = 0x50, .bcd_high = 0x03});
  keep_file("KSEA.sc1", scenery_bytes({.section = ndb + ndb}));
  fs::create_symlink("/dev/full", path("KSEA.nav"));

  const ToolResult result = run({"--map", "--csv", "KSEA"});

  EXPECT_EQ(result.exit_status, 57);
  EXPECT_EQ(occurrences(file_bytes("KSEA.svg"), "class=\"navaid "), 2u);
  expect_map_checks(
      "KSEA", {"--failure", "Run stopped by failure 57 after the last record: Device I/O error"});
}

TEST_F(MapOutputTest, TitleAndFileNameStayText) {
  // The title's bytes are code page 437; the name's are taken as UTF-8, a
  // byte of none (0xE9) replaced, a control byte shown by its glyph.
  const std::string base = "<B>&\xE9\x01";
  keep_file(base + ".sc1", scenery_bytes({.title = "<script>alert(1)</script> \x82",
                                          .section = radio_beacon_record({})}));

  const ToolResult result = run({"--csv", "--map", "<b>&\xE9\x01"});

  ASSERT_EQ(result.exit_status, 0);
  const std::string svg = file_bytes(base + ".svg");
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_NE(svg.find(">&lt;script&gt;alert(1)&lt;/script&gt; é</text>"), std::string::npos);
  expect_map_checks(base,
                    {"--title", "<script>alert(1)</script> é", "--file-name", "<B>&\uFFFD☺.sc1"});
}

TEST_F(MapOutputTest, NoMapWhenTheRunEndsBeforeTheListingIsOpened) {
  keep_file("KSEA.sc1", scenery_bytes({.section = std::string(8, '\xEE')}));
  keep_file("KSEA.svg", "an old map, not to be touched");

  const ToolResult result = run({"--map", "KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(file_names(), (std::vector<std::string>{"KSEA.sc1", "KSEA.svg"}));
}

}  // namespace
}  // namespace tarnweld::support
