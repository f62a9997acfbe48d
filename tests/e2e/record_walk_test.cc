// The record walk of the real program: every record kind listed and
// planned, where the walk stops, and values too wide for their fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_sequence.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

class RecordWalkTest : public ToolRunTest {
 protected:
  RecordWalkTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

constexpr std::size_t kHeadingLines = 12;
constexpr std::size_t kPlannerSize = 300;

// The listing's column heads, units line and rule.
const std::string kColumnHeads =
    "No.   Type      FS North      FS East   Range    Freqency    Course   Slope";
const std::string kUnitsLine =
    std::string(41, ' ') + "nm" + std::string(21, ' ') + "\xF8" + std::string(8, ' ') + "\xF8";
const std::string kRule(75, '-');

std::string crlf_joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A planner record: the 56 bytes that carry data, then blanks to 300.
std::string planner_record(const std::string& head) {
  EXPECT_EQ(head.size(), 56u) << head;
  return head + std::string(kPlannerSize - head.size(), ' ');
}

std::string screen_lines(const std::string& first, const std::string& title) {
  return first + "\r\n>>> " + title + "\r\n\r\n" + std::string(kCreditLine) + "\r\n";
}

// A plain NDB: 350 kHz, at 16384 / 16384.
std::string plain_ndb(std::uint16_t range = 0) {
  return radio_beacon_record({.range = range, .bcd_low = 0x50, .bcd_high = 0x03});
}

TEST_F(RecordWalkTest, EveryRecordKindListedAndPlanned) {
  std::string section;
  section += radio_beacon_record({.kind = 0,
                                  .range = 100,
                                  .bcd_low = 0x50,
                                  .bcd_high = 0x03,
                                  .east_fraction = 128,
                                  .east_word = 0,
                                  .north_fraction = 127,
                                  .north_word = 1});
  section += radio_beacon_record({.kind = kVorKind,
                                  .range = 0,
                                  .bcd_low = 0x90,
                                  .bcd_high = 0x13,
                                  .east_fraction = 0,
                                  .east_word = 49152,
                                  .north_fraction = 128,
                                  .north_word = 49151});
  section += ils_record({.range = 926,
                         .bcd_low = 0x50,
                         .bcd_high = 0x09,
                         .east_fraction = 64,
                         .east_word = grid_word(20000),
                         .north_fraction = 200,
                         .north_word = grid_word(9999),
                         .course = 1080,
                         .slope = 27300});
  section += marker_record({.kind = kOuterMarkerKind,
                            .north_word = grid_word(21000),
                            .east_word = grid_word(7000),
                            .range = 463});
  section += marker_record({.kind = kMiddleMarkerKind,
                            .north_word = grid_word(21001),
                            .east_word = grid_word(7001),
                            .range = 0});
  section += marker_record({.kind = kInnerMarkerKind,
                            .north_word = grid_word(21002),
                            .east_word = grid_word(7002),
                            .range = 1});
  section += com_record({.size = 18,
                         .north_word = grid_word(25000),
                         .east_word = grid_word(4000),
                         .range = 1852,
                         .ac_position = 12,
                         .bcd_decimals = 0x30,
                         .bcd_upper = 0x18});
  // No "AC": the frequency comes from the north word's high byte (0x25) and
  // the east word's low byte (0x22).
  section += com_record({.size = 9, .north_word = 0x2534, .east_word = 0xC822, .range = 200});
  section += radio_beacon_record({.kind = 30,
                                  .range = 65535,
                                  .bcd_low = 0xFF,
                                  .bcd_high = 0xFF,
                                  .east_fraction = 255,
                                  .east_word = 65535,
                                  .north_fraction = 127,
                                  .north_word = 0});
  ASSERT_EQ(section.size(), 153u);
  const std::string scenery = scenery_bytes({.title = "ALL KINDS TEST",
                                             .center_east = header_grid_field(16384, 0x8000),
                                             .center_north = 0xBFFFFFFF,
                                             .range_word = 1852,
                                             .section = section});
  keep_file("MIX.sc1", scenery);

  const ToolResult result = run({"MIX"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, screen_lines("List of navaids from MIX.sc1 ( 226 Bytes)",
                                        "ALL KINDS TEST                "));
  const std::string title = "Navaids of Scenery MIX.SC1            (226 Bytes)";
  EXPECT_EQ(file_bytes("MIX.nav"),
            crlf_joined({
                title,
                "ALL KINDS TEST                ",
                "",
                // 65535 + 65535/65536 rounds up at the fourth decimal and
                // carries into the integer part.
                " Scenery Center North :  65536.0000",
                "                East  :  16384.5000",
                "                Range :    256.0 nm",
                "",
                std::string(title.size(), '-'),
                "",
                kColumnHeads,
                kUnitsLine,
                kRule,
                "  1   NDB     16385.4961   16384.5000    13.8     350        ",
                "  2   VOR     65535.5000       0.0000     0.0     113.9      ",
                "  3   ILS      9999.7813   20000.2500   128.0     109.5      360.00     3.0",
                "  4   OM      21000.0000    7000.0000    64.0      n/a       ",
                "  5   MM      21001.0000    7001.0000     0.0      n/a       ",
                "  6   IM      21002.0000    7002.0000     0.1      n/a       ",
                "  7   COM     25000.0000    4000.0000   256.0     118.3      ",
                "  8   COM     25908.0000    2082.0000    27.6     122.25     ",
                // The range does not fit "###.#": the line grows by two.
                "  9   NDB     16384.4961   16383.9961   %9058.8     16665      ",
            }));
  // North 16385 + 127/256 goes down, east 16384 + 128/256 goes up; the VOR's
  // 65535 + 128/256 becomes 65536.
  EXPECT_EQ(file_bytes("MIX.FPD"),
            planner_record("4NDB1                       MIX     1638516385    350   ") +
                planner_record("3VOR2                       MIX     655360        113.9 ") +
                planner_record("4NDB9                       MIX     1638416384    16665 "));
}

TEST_F(RecordWalkTest, WalkStopsAtTheSectionsEnd) {
  const std::string ndb1 = "  1   NDB     16384.0000   16384.0000     0.0     350        ";
  const std::string ndb2 = "  2   NDB     16384.0000   16384.0000     0.0     350        ";
  struct Case {
    const char* name;
    std::string section;
    std::vector<std::string> record_lines;
    std::size_t planner_records;
  };
  const Case cases[] = {
      {"a record ends with the section's last byte", plain_ndb(), {ndb1}, 1},
      {"a byte left over behind the last record is no record",
       plain_ndb() + plain_ndb() + "\x14",
       {ndb1, ndb2},
       2},
      // The marker's kind byte, its 11th, is the section's last byte: the
      // marker is read in full and the walk ends behind it.
      {"a record runs past the section's end",
       plain_ndb() + marker_record({}).substr(0, 11),
       {ndb1, "  2   OM      16384.0000   16384.0000     0.0      n/a       "},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery_bytes({.title = "WALK", .section = c.section}));

    const ToolResult result = run({"KSEA"});

    EXPECT_EQ(result.exit_status, 0);
    const std::vector<std::string> lines = crlf_lines(file_bytes("KSEA.nav"));
    ASSERT_GE(lines.size(), kHeadingLines);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + kHeadingLines, lines.end()), c.record_lines);
    EXPECT_EQ(file_bytes("KSEA.FPD").size(), kPlannerSize * c.planner_records);
  }
}

TEST_F(RecordWalkTest, ThousandthRecordOverflowsTheNumberField) {
  std::string section;
  for (int i = 0; i < 1000; ++i) section += plain_ndb();
  keep_file("KSEA.sc1", scenery_bytes({.title = "MANY", .section = section}));

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  const std::vector<std::string> lines = crlf_lines(file_bytes("KSEA.nav"));
  ASSERT_EQ(lines.size(), kHeadingLines + 1000);
  EXPECT_EQ(lines[kHeadingLines + 998],
            "999   NDB     16384.0000   16384.0000     0.0     350        ");
  EXPECT_EQ(lines[kHeadingLines + 999],
            "%1000   NDB     16384.0000   16384.0000     0.0     350        ");
  const std::string planner = file_bytes("KSEA.FPD");
  ASSERT_EQ(planner.size(), 1000 * kPlannerSize);
  // NDB1000 is cut to its first five characters.
  EXPECT_EQ(planner.substr(999 * kPlannerSize),
            planner_record("4NDB10                      KSEA    1638416384    350   "));
}

TEST_F(RecordWalkTest, RangeOfThousandNauticalMilesOverflowsItsField) {
  // 7235 x 256 / 1852 = 1000.086...
  keep_file("KSEA.sc1",
            scenery_bytes({.title = "FAR", .range_word = 7235, .section = plain_ndb(7235)}));

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  const std::vector<std::string> lines = crlf_lines(file_bytes("KSEA.nav"));
  ASSERT_EQ(lines.size(), kHeadingLines + 1);
  EXPECT_EQ(lines[5], "                Range :    %1000.1 nm");
  EXPECT_EQ(lines[kHeadingLines],
            "  1   NDB     16384.0000   16384.0000   %1000.1     350        ");
}

TEST_F(RecordWalkTest, IlsCourseOf21845OverflowsItsField) {
  keep_file(
      "KSEA.sc1",
      scenery_bytes({.title = "ILS",
                     .section = ils_record(
                         {.bcd_low = 0x00, .bcd_high = 0x10, .course = 65535, .slope = 9100})}));

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  const std::vector<std::string> lines = crlf_lines(file_bytes("KSEA.nav"));
  ASSERT_EQ(lines.size(), kHeadingLines + 1);
  EXPECT_EQ(lines[kHeadingLines],
            "  1   ILS     16384.0000   16384.0000     0.0     110        %21845.00     1.0");
  EXPECT_TRUE(has_file("KSEA.FPD"));
  EXPECT_EQ(file_bytes("KSEA.FPD"), "");
}

TEST_F(RecordWalkTest, OutputsOfAnEarlierRunAreReplaced) {
  keep_file("KSEA.sc1", scenery_bytes({.title = "AGAIN", .section = plain_ndb()}));
  put_file("KSEA.nav", std::string(5000, 'x'));
  put_file("KSEA.FPD", std::string(3 * kPlannerSize, 'y'));

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  const std::string title = "Navaids of Scenery KSEA.SC1            (93 Bytes)";
  EXPECT_EQ(file_bytes("KSEA.nav"),
            crlf_joined({
                title,
                "AGAIN                         ",
                "",
                " Scenery Center North :  16384.0000",
                "                East  :  16384.0000",
                "                Range :      0.0 nm",
                "",
                std::string(title.size(), '-'),
                "",
                kColumnHeads,
                kUnitsLine,
                kRule,
                "  1   NDB     16384.0000   16384.0000     0.0     350        ",
            }));
  EXPECT_EQ(file_bytes("KSEA.FPD"),
            planner_record("4NDB1                       KSEA    1638416384    350   "));
}

}  // namespace
}  // namespace tarnweld::support
