// Runs that end with a failure: the report on the standard output, the exit
// status, and what the listing and planner files hold by then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/prompt.h"
#include "run/run_sequence.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

class FailureTest : public ToolRunTest {
 protected:
  FailureTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

constexpr std::size_t kHeadingLines = 12;
constexpr std::size_t kPlannerSize = 300;

const std::string kNdbLine = "  1   NDB     16384.0000   16384.0000     0.0     350        ";
const std::string kNdbPlanner = "4NDB1                       KSEA    1638416384    350   " +
                                std::string(kPlannerSize - 56, ' ');

std::string plain_ndb() { return radio_beacon_record({.bcd_low = 0x50, .bcd_high = 0x03}); }

// The four screen lines of a run on KSEA.sc1 of `size` bytes.
std::string screen_lines(const std::string& size, const std::string& title) {
  return "List of navaids from KSEA.sc1 ( " + size + " Bytes)\r\n>>> " + title_field(title) +
         "\r\n\r\n" + std::string(kCreditLine) + "\r\n";
}

// The standard output of a run: the screen lines, then the report.
void expect_screen_then_report(const ToolResult& result, const std::string& screen,
                               const std::string& message) {
  ASSERT_GE(result.output.size(), screen.size());
  EXPECT_EQ(result.output.substr(0, screen.size()), screen);
  EXPECT_TRUE(IsFailureReport(std::string_view(result.output).substr(screen.size()), message));
}

TEST_F(FailureTest, FailureAfterTheFirstRecordKeepsItsLineAndPlannerRecord) {
  struct Case {
    const char* name;
    SceneryFile scenery;
  };
  const Case cases[] = {
      // Section of 22 bytes: the second record starts at byte 21 and its
      // length word has only one byte.
      {"second record at the second-to-last byte",
       {.title = "SHORT", .section = plain_ndb() + "\xEE\x14"}},
      // The section words reach 10 bytes past the file's end: they read as
      // zero bytes, so the second record's length word is 0.
      {"section reaching past the file's end",
       {.title = "SHORT", .section = plain_ndb(), .section_end = 73 + 20 + 10 + 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    const std::string scenery = scenery_bytes(c.scenery);
    keep_file("KSEA.sc1", scenery);

    const ToolResult result = run({"KSEA"});

    EXPECT_EQ(result.exit_status, 5);
    expect_screen_then_report(result, screen_lines(std::to_string(scenery.size()), "SHORT"),
                              "Illegal function call");
    const std::vector<std::string> lines = crlf_lines(file_bytes("KSEA.nav"));
    ASSERT_EQ(lines.size(), kHeadingLines + 1);
    EXPECT_EQ(lines.back(), kNdbLine);
    EXPECT_EQ(file_bytes("KSEA.FPD"), kNdbPlanner);
  }
}

TEST_F(FailureTest, LengthWordThatNoRecordCanHave) {
  struct Case {
    std::uint16_t length_word;
    int error;
    const char* message;
  };
  const Case cases[] = {
      {0, 5, "Illegal function call"},  // an empty record string
      {8, 5, "Illegal function call"},  // one byte short of the range word
      {40000, 6, "Overflow"},           // not a signed 16-bit count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length_word);
    clear_dir();
    const std::string section = raw_record(c.length_word, std::string(12, '\x01'));
    const std::string scenery = scenery_bytes({.title = "LENGTH", .section = section});
    keep_file("KSEA.sc1", scenery);

    const ToolResult result = run({"KSEA"});

    EXPECT_EQ(result.exit_status, c.error);
    expect_screen_then_report(result, screen_lines("88", "LENGTH"), c.message);
    // The heading was written before the walk; the failing record has no line.
    EXPECT_EQ(crlf_lines(file_bytes("KSEA.nav")).size(), kHeadingLines);
    EXPECT_TRUE(has_file("KSEA.FPD"));
    EXPECT_EQ(file_bytes("KSEA.FPD"), "");
  }
}

TEST_F(FailureTest, SectionSizeAtTheTextSpacesLimit) {
  struct Case {
    std::size_t records;  // 20-byte NDB records
    std::size_t extra;    // bytes behind them, never a record
    int exit_status;
  };
  const Case cases[] = {
      {1450, 0, 0},   // 29,000 bytes: the largest section read
      {1450, 1, 14},  // 29,001 bytes: the smallest refused
      {1500, 1, 14},  // 30,001 bytes
  };
  for (const Case& c : cases) {
    std::string section;
    for (std::size_t i = 0; i < c.records; ++i) section += plain_ndb();
    section.append(c.extra, '\x01');
    SCOPED_TRACE(std::to_string(section.size()) + " bytes");
    clear_dir();
    const std::string scenery = scenery_bytes({.title = "LIMIT", .section = section});
    keep_file("KSEA.sc1", scenery);

    const ToolResult result = run({"KSEA"});

    EXPECT_EQ(result.exit_status, c.exit_status);
    const std::string screen = screen_lines(std::to_string(scenery.size()), "LIMIT");
    if (c.exit_status == 0) {
      EXPECT_EQ(result.output, screen);
      const std::vector<std::string> lines = crlf_lines(file_bytes("KSEA.nav"));
      ASSERT_EQ(lines.size(), kHeadingLines + c.records);
      EXPECT_EQ(lines.back(), "%1450   NDB     16384.0000   16384.0000     0.0     350        ");
      EXPECT_EQ(file_bytes("KSEA.FPD").size(), c.records * kPlannerSize);
    } else {
      // Refused before either output is opened.
      expect_screen_then_report(result, screen, "Out of string space");
      EXPECT_EQ(file_names(), std::vector<std::string>{"KSEA.sc1"});
    }
  }
}

TEST_F(FailureTest, SectionOf28000BytesIsRead) {
  std::string section;
  for (int i = 0; i < 1400; ++i) section += plain_ndb();
  keep_file("KSEA.sc1", scenery_bytes({.title = "LARGE", .section = section}));

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, screen_lines("28073", "LARGE"));
  const std::vector<std::string> lines = crlf_lines(file_bytes("KSEA.nav"));
  ASSERT_EQ(lines.size(), kHeadingLines + 1400);
  EXPECT_EQ(lines.back(), "%1400   NDB     16384.0000   16384.0000     0.0     350        ");
  EXPECT_EQ(file_bytes("KSEA.FPD").size(), 1400 * kPlannerSize);
}

// A name holding a zero byte is refused before any file is opened: the
// system would take the zero byte as the name's end, read `ab` as the
// scenery and replace it with the planner and the listing.
TEST_F(FailureTest, ZeroByteInTheNameIsABadFileNameAndTouchesNothing) {
  struct Case {
    const char* name;
    std::string reply;
  };
  const Case cases[] = {
      {"zero byte inside the name", std::string("ab\0cd", 5)},
      {"zero byte at the name's end", std::string("ab\0", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("ab", "a file of the cut name");
    keep_file("ab.sc1", scenery_bytes({.title = "CUT", .section = plain_ndb()}));

    const ToolResult result = run({}, c.reply + "\n");

    EXPECT_EQ(result.exit_status, 64);
    const std::string prompt = std::string(kPromptText) + c.reply + "\r\n";
    ASSERT_GE(result.output.size(), prompt.size());
    EXPECT_EQ(result.output.substr(0, prompt.size()), prompt);
    EXPECT_TRUE(
        IsFailureReport(std::string_view(result.output).substr(prompt.size()), "Bad file name"));
    EXPECT_EQ(file_names(), (std::vector<std::string>{"ab", "ab.sc1"}));
  }
}

}  // namespace
}  // namespace tarnweld::support
