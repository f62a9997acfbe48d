// The base name as the system passes it: each word of the command line taken
// whole, only the blanks, tabs, CRs and LFs at its edges dropped; a word
// that names nothing, or names the scenery with its suffix, refused before
// anything is read; a scenery that is missing created empty, and said so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

std::string one_ndb_scenery() {
  return scenery_bytes({.title = "WORDS", .section = radio_beacon_record({.range = 7})});
}

// The Windows build, run under Wine, ends its lines on the standard error
// with CR LF.
std::string error_line(const std::string& text) {
  const char* tool = std::getenv("TARNWELD_TOOL");
  return text + (tool != nullptr && *tool != '\0' ? "\r\n" : "\n");
}

std::string first_screen_line(const std::string& scenery_name, const std::string& size) {
  return "List of navaids from " + scenery_name + " ( " + size + " Bytes)\r\n";
}

class CommandWordsTest : public ToolRunTest {
 protected:
  CommandWordsTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

TEST_F(CommandWordsTest, EachWordIsTakenWhole) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string folder;  // where the scenery stands, "" for the working folder
    std::string shown;   // the scenery's name on the first screen line
  };
  const Case cases[] = {
      {"a name with a blank, in a folder with one",
       {"My Sceneries/ksea"},
       "My Sceneries",
       "MY SCENERIES/KSEA.sc1"},
      {"a line read with its CR LF", {"ksea\r\n"}, "", "KSEA.sc1"},
      {"blanks and tabs around the word", {" \tksea \t"}, "", "KSEA.sc1"},
      {"further words change nothing", {"ksea", "", "a b", "\r"}, "", "KSEA.sc1"},
      {"an option before the name", {"--csv", "ksea"}, "", "KSEA.sc1"},
      {"the first word behind --", {"--", " -k ", "x"}, "", "-K.sc1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    const std::string prefix = c.folder.empty() ? "" : c.folder + "/";
    if (!c.folder.empty()) std::filesystem::create_directory(path(c.folder));
    const std::string stem = c.shown.substr(prefix.size(), c.shown.size() - prefix.size() - 4);
    keep_file(prefix + (c.folder.empty() ? stem : "ksea") + ".sc1", one_ndb_scenery());

    const ToolResult result = run(c.arguments, "unread\n");

    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output.rfind(first_screen_line(c.shown, "93"), 0), 0u) << result.output;
    EXPECT_EQ(file_bytes(prefix + stem + ".FPD").size(), 300u);
    EXPECT_TRUE(has_file(prefix + stem + ".nav"));
  }
}

TEST_F(CommandWordsTest, NoNameOrTheScenerysSuffixIsABadFileNameBeforeAnything) {
  // The input holds a reply: it is never read, and nothing is created.
  const std::vector<std::vector<std::string>> command_lines = {
      {""},
      {"", "KSEA"},
      {"\r", "KSEA"},
      {" \t\r\n"},
      {"--", ""},
      {"--csv", " "},
      {"KSEA.sc1"},
      {"ksea.SC1"},
      {" KSEA.Sc1\r\n"},
      {"KSEA.sc1", "KSEA"},
      {"--map", "ksea.sc1"},
  };
  for (const std::vector<std::string>& arguments : command_lines) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    clear_dir();
    keep_file("KSEA.sc1", one_ndb_scenery());

    const ToolResult result = run(arguments, "ksea\n");

    EXPECT_EQ(result.exit_status, 64);
    EXPECT_TRUE(IsFailureReport(result.output, "Bad file name"));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(file_names(), std::vector<std::string>{"KSEA.sc1"});
  }
}

TEST_F(CommandWordsTest, ATypedNameWithTheScenerysSuffixIsABadFileName) {
  for (const std::string reply : {"KSEA.sc1\n", "  \"ksea.SC1\"\n"}) {
    SCOPED_TRACE(reply);
    clear_dir();
    keep_file("KSEA.sc1", one_ndb_scenery());

    const ToolResult result = run({}, reply);

    EXPECT_EQ(result.exit_status, 64);
    const std::string echo =
        "Scenery to decode (no .SC1 !)" + reply.substr(0, reply.size() - 1) + "\r\n";
    ASSERT_EQ(result.output.rfind(echo, 0), 0u) << result.output;
    EXPECT_TRUE(IsFailureReport(result.output.substr(echo.size()), "Bad file name"));
    EXPECT_EQ(file_names(), std::vector<std::string>{"KSEA.sc1"});
  }
}

TEST_F(CommandWordsTest, AMissingSceneryIsCreatedEmptyAndSaidSo) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string prompted;  // what stands before the screen lines
  };
  const Case cases[] = {
      {"given", {"nosuch"}, "", ""},
      {"typed", {}, "nosuch\n", "Scenery to decode (no .SC1 !)nosuch\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    const std::string scenery = c.arguments.empty() ? "nosuch.sc1" : "NOSUCH.sc1";

    const ToolResult result = run(c.arguments, c.input);

    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output.rfind(c.prompted + first_screen_line(scenery, "0"), 0), 0u)
        << result.output;
    EXPECT_EQ(result.errors,
              error_line("tarnweld: " + scenery + " did not exist: created it empty"));
    EXPECT_EQ(file_names(), std::vector<std::string>{scenery});
    EXPECT_EQ(file_bytes(scenery), "");
  }
  // An empty scenery that was there already is no news.
  clear_dir();
  keep_file("EMPTY.sc1", "");
  const ToolResult result = run({"empty"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output.rfind(first_screen_line("EMPTY.sc1", "0"), 0), 0u) << result.output;
  EXPECT_EQ(result.errors, "");
}

// What only a POSIX system passes: any byte but the zero byte inside a word,
// and words longer than a Windows command line holds.
class PosixWordsTest : public ToolRunTest {
 protected:
  PosixWordsTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

TEST_F(PosixWordsTest, ACarriageReturnInsideAWordIsTheNames) {
  const ToolResult result = run({"KS\rEA"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output.rfind(first_screen_line("KS\rEA.sc1", "0"), 0), 0u) << result.output;
  EXPECT_EQ(file_names(), std::vector<std::string>{"KS\rEA.sc1"});
}

TEST_F(PosixWordsTest, ANameTooLongForATextIsABadFileName) {
  struct Case {
    const char* name;
    std::size_t length;
    int exit_status;
  };
  // 32,763 bytes and ".sc1" are a text no file system takes; one byte more
  // is no text at all: both a bad name. A part of 255 bytes is taken.
  const Case cases[] = {
      {"one byte over the longest base name", 32764, 64},
      {"the longest base name", 32763, 64},
      {"far over", 100000, 64},
      {"a last part of 255 bytes with its suffix", 251, 0},
      {"one byte more", 252, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const ToolResult result = run({std::string(c.length, 'k')});

    EXPECT_EQ(result.exit_status, c.exit_status);
    if (c.exit_status == 64) {
      EXPECT_TRUE(IsFailureReport(result.output, "Bad file name"));
      EXPECT_EQ(file_names(), std::vector<std::string>{});
    } else {
      EXPECT_EQ(file_names(), std::vector<std::string>{std::string(c.length, 'K') + ".sc1"});
    }
  }
}

}  // namespace
}  // namespace tarnweld::support
