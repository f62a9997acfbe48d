// What the program shows on its standard output, and where its base name
// comes from: the command line (upper-cased) or the prompt (case kept).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_sequence.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

class ScreenTest : public ToolRunTest {
 protected:
  ScreenTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

const std::string kPrompt = "Scenery to decode (no .SC1 !)";
constexpr std::size_t kBaseNameOffset = 28;

std::string one_ndb_scenery() {
  return scenery_bytes(
      {.title = "PROMPTED", .section = radio_beacon_record({.bcd_low = 0x50, .bcd_high = 0x03})});
}

std::string screen_lines(const std::string& scenery_name, const std::string& size,
                         const std::string& title) {
  return "List of navaids from " + scenery_name + " ( " + size + " Bytes)\r\n>>> " +
         title_field(title) + "\r\n\r\n" + std::string(kCreditLine) + "\r\n";
}

TEST_F(ScreenTest, FourScreenLinesShowNameSizeTitleAndCredit) {
  // The title is shown as stored, zero and control bytes included.
  const std::string title("Sea\0Tac \x01\xF8 ", 12);
  keep_file("KSEA.sc1", scenery_bytes({.title = title,
                                       .section = radio_beacon_record({}),
                                       .trailer = std::string(1000, '\0')}));

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, "List of navaids from KSEA.sc1 ( 1093 Bytes)\r\n>>> " +
                               title_field(title) + "\r\n\r\n" + std::string(kCreditLine) + "\r\n");
  EXPECT_EQ(result.errors, "");
}

TEST_F(ScreenTest, CommandLineBaseNameIsUpperCased) {
  const std::vector<std::vector<std::string>> command_lines = {{"ksea"}, {"ksea", "other"}};
  for (const std::vector<std::string>& arguments : command_lines) {
    SCOPED_TRACE(arguments.size());
    clear_dir();
    keep_file("KSEA.sc1", one_ndb_scenery());

    const ToolResult result = run(arguments);

    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, screen_lines("KSEA.sc1", "93", "PROMPTED"));
    EXPECT_EQ(file_names(), (std::vector<std::string>{"KSEA.FPD", "KSEA.nav", "KSEA.sc1"}));
    EXPECT_EQ(file_bytes("KSEA.FPD").substr(kBaseNameOffset, 8), "KSEA    ");
  }
}

TEST_F(ScreenTest, PromptTakesTheBaseNameFromStandardInput) {
  struct Case {
    const char* name;
    std::string input;
    std::string base;   // the base name the reply gives
    std::string shown;  // what stands on the screen before the four lines
  };
  const std::string redo = "\r\nRedo from start\r\n";
  const Case cases[] = {
      {"reply keeps its case", "ksea\n", "ksea", kPrompt + "ksea\r\n"},
      {"mixed case", "KsEa\n", "KsEa", kPrompt + "KsEa\r\n"},
      {"carriage return before the line feed is dropped", "ksea\r\n", "ksea", kPrompt + "ksea\r\n"},
      // The first of two is a character of the reply, behind its closing quote.
      {"a lone carriage return is kept", "\"ksea\"\r\r\nksea\n", "ksea",
       kPrompt + "\"ksea\"\r\r\n" + redo + kPrompt + "ksea\r\n"},
      {"blanks around the reply", "  ksea  \n", "ksea", kPrompt + "  ksea  \r\n"},
      {"quoted reply", "\"ksea\"\n", "ksea", kPrompt + "\"ksea\"\r\n"},
      {"two items are refused", "a,b\nksea\n", "ksea",
       kPrompt + "a,b\r\n" + redo + kPrompt + "ksea\r\n"},
      {"text behind the closing quote is refused", "\"a\"b\nksea\n", "ksea",
       kPrompt + "\"a\"b\r\n" + redo + kPrompt + "ksea\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file(c.base + ".sc1", one_ndb_scenery());

    const ToolResult result = run({}, c.input);

    EXPECT_EQ(result.exit_status, 0) << result.errors;
    EXPECT_EQ(result.output, c.shown + screen_lines(c.base + ".sc1", "93", "PROMPTED"));
    EXPECT_EQ(file_names(),
              (std::vector<std::string>{c.base + ".FPD", c.base + ".nav", c.base + ".sc1"}));
    EXPECT_EQ(file_bytes(c.base + ".FPD").substr(kBaseNameOffset, 8),
              c.base + std::string(8 - c.base.size(), ' '));
  }
}

TEST_F(ScreenTest, InputEndingBeforeTheReplyIsComplete) {
  struct Case {
    const char* name;
    std::string input;
    std::string shown;  // before the report; a partial line is not echoed
  };
  const Case cases[] = {
      {"no input at all", "", kPrompt},
      {"a line without its line feed", "ksea", kPrompt},
      {"input ends after a refused reply", "a,b\n",
       kPrompt + "a,b\r\n\r\nRedo from start\r\n" + kPrompt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("ksea.sc1", one_ndb_scenery());

    const ToolResult result = run({}, c.input);

    EXPECT_EQ(result.exit_status, 62);
    ASSERT_GE(result.output.size(), c.shown.size());
    EXPECT_EQ(result.output.substr(0, c.shown.size()), c.shown);
    EXPECT_TRUE(IsFailureReport(std::string_view(result.output).substr(c.shown.size()),
                                "Input past end of file"));
    EXPECT_EQ(file_names(), std::vector<std::string>{"ksea.sc1"});
  }
}

TEST_F(ScreenTest, AByteOrderMarkBeforeTheReplyIsNoPartOfIt) {
  // A reply file saved as "UTF-8 with BOM": the mark is neither the name's
  // nor echoed. Only the input's very start holds one.
  const std::string mark = "\xEF\xBB\xBF";
  const std::string redo = "\r\nRedo from start\r\n";
  struct Case {
    const char* name;
    std::string input;
    std::string base;   // the base name the reply gives
    std::string shown;  // what stands on the screen before the four lines
  };
  const Case cases[] = {
      {"a mark before the reply", mark + "ksea\r\n", "ksea", kPrompt + "ksea\r\n"},
      {"a mark before a quoted reply", mark + "\"ksea\"\n", "ksea", kPrompt + "\"ksea\"\r\n"},
      {"a mark on the second line is the name's", "a,b\n" + mark + "ksea\n", mark + "ksea",
       kPrompt + "a,b\r\n" + redo + kPrompt + mark + "ksea\r\n"},
      {"two marks: the second is the name's", mark + mark + "ksea\n", mark + "ksea",
       kPrompt + mark + "ksea\r\n"},
      // U+FF21, whose first byte begins the mark, and U+FEFF's own bytes
      // behind blanks.
      {"a character that begins like the mark", "\xEF\xBC\xA1\n", "\xEF\xBC\xA1",
       kPrompt + "\xEF\xBC\xA1\r\n"},
      {"a mark behind a blank is the name's", " " + mark + "k\n", mark + "k",
       kPrompt + " " + mark + "k\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file(c.base + ".sc1", one_ndb_scenery());

    const ToolResult result = run({}, c.input);

    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output, c.shown + screen_lines(c.base + ".sc1", "93", "PROMPTED"));
    EXPECT_EQ(file_names(),
              (std::vector<std::string>{c.base + ".FPD", c.base + ".nav", c.base + ".sc1"}));
  }
  // A mark and then the input's end: the prompt alone stands before the report.
  clear_dir();
  const ToolResult ended = run({}, mark);
  EXPECT_EQ(ended.exit_status, 62);
  EXPECT_TRUE(IsFailureReport(std::string_view(ended.output).substr(kPrompt.size()),
                              "Input past end of file"));
  EXPECT_EQ(file_names(), std::vector<std::string>{});
}

// A standard input that cannot be read is a device error, not the end of the
// input: only a real end is 62. Opened by the shell, as a user's command
// line gives it.
TEST_F(ScreenTest, InputThatCannotBeReadIsADeviceError) {
  struct Case {
    const char* name;
    const char* redirection;
    int exit_status;
    const char* message;
  };
  const Case cases[] = {
      {"a folder", "<.", 57, "Device I/O error"},
      {"open for writing only, as nohup leaves it", "0>/dev/null", 57, "Device I/O error"},
      {"a real end", "</dev/null", 62, "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const ToolResult result =
        run_program_in("/bin/sh", dir(),
                       {"-c", std::string("exec \"$0\" ") + c.redirection, executable().string()});

    EXPECT_EQ(result.exit_status, c.exit_status);
    ASSERT_EQ(result.output.substr(0, kPrompt.size()), kPrompt);
    EXPECT_TRUE(IsFailureReport(std::string_view(result.output).substr(kPrompt.size()), c.message));
    EXPECT_EQ(file_names(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tarnweld::support
