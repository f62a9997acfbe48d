// The Windows build's command line under Wine: "/?", "/h" and "/help" in any
// case are the help there, whose manual is no man page; the answers' lines
// end with CR LF; and the words are those the C runtime's rules give, from
// the command line as a Windows parent hands it over, the program's name cut
// as CommandLineToArgvW cuts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "run/usage.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"
#include "wine_programs.h"

namespace tarnweld::support {
namespace {

// `text` with its lines ended as Windows ends them.
std::string windows_lines(const std::string& text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

const std::string_view kWindowsHelpWords[] = {"/?", "/h", "/help"};

// The help the Windows build gives, its manual's line taken from `output`,
// the help's last line: the manual's file is the package's to name.
std::string windows_help(const std::string& output) {
  const std::size_t end = output.rfind("\r\n");
  const std::size_t begin = output.rfind("\r\n", end - 1) + 2;
  return windows_lines(help_text(kWindowsHelpWords, output.substr(begin, end - begin)));
}

std::string one_ndb_scenery() {
  return scenery_bytes({.title = "WINDOWS", .section = radio_beacon_record({.range = 7})});
}

class WindowsOptionsTest : public ToolRunTest {
 protected:
  WindowsOptionsTest() : ToolRunTest(TARNWELD_WINE_RUNNER) {}

  void SetUp() override {
    const char* exe = std::getenv("TARNWELD_WINDOWS_EXE");
    if (exe == nullptr || *exe == '\0') {
      GTEST_SKIP() << "TARNWELD_WINDOWS_EXE names no Windows build to run under Wine";
    }
    ::setenv("WINEDEBUG", "-all", 1);
  }
};

TEST_F(WindowsOptionsTest, AnswersTouchNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_status;
    std::string output;  // "help": the Windows help
    std::string errors;
  };
  const Case cases[] = {
      {{"/?"}, 0, "help", ""},
      {{"/h"}, 0, "help", ""},
      {{"/H"}, 0, "help", ""},
      {{"/help"}, 0, "help", ""},
      {{"/HeLp"}, 0, "help", ""},
      {{"ksea", "/?"}, 0, "help", ""},
      {{"-h"}, 0, "help", ""},
      {{"--version"}, 0, "tarnweld " TARNWELD_PROJECT_VERSION "\r\n", ""},
      {{"-x"}, 2, "", windows_lines(usage_error_text("-x"))},
      {{"/h", "-x"}, 2, "", windows_lines(usage_error_text("-x"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    clear_dir();
    keep_file("KSEA.sc1", "");

    const ToolResult result = run(c.arguments);

    EXPECT_EQ(result.exit_status, c.exit_status);
    if (c.output == "help") {
      EXPECT_EQ(result.output, windows_help(result.output));
      EXPECT_EQ(result.output.rfind(windows_lines(usage_line() + "\n"), 0), 0u);
      EXPECT_EQ(result.output.find("man "), std::string::npos) << "no man page on Windows";
    } else {
      EXPECT_EQ(result.output, c.output);
    }
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(file_names(), std::vector<std::string>{"KSEA.sc1"});
  }
}

TEST_F(WindowsOptionsTest, DoubleDashEndsTheOptions) {
  const ToolResult result = run({"--", "--odd"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output.rfind("List of navaids from --ODD.sc1 ( 0 Bytes)\r\n", 0), 0u)
      << result.output;
  EXPECT_EQ(file_names(), std::vector<std::string>{"--ODD.sc1"});
}

// Command lines as a Windows parent (cmd.exe, a script's host) writes them,
// handed to CreateProcessW as they stand.
TEST_F(WindowsOptionsTest, RawCommandLinesGiveTheCRuntimesWords) {
  if (const std::string refusal = windows_parent_refusal(); !refusal.empty()) {
    GTEST_SKIP() << refusal;
  }
  const std::string loader = wine_loader_path();
  struct Case {
    const char* name;
    std::string line;  // behind "tarnweld ", or whole; \uXXXX a UTF-16 unit
    bool whole;
    int exit_status;
    std::string shown;  // the first screen line's name; "" for no screen lines
    std::vector<std::string> files;
  };
  const std::vector<std::string> kept = {"KSEA.sc1", "My Sceneries"};
  const std::vector<std::string> listed = {"KSEA.FPD", "KSEA.nav", "KSEA.sc1", "My Sceneries"};
  const Case cases[] = {
      {"a quoted name", "\"KSEA\"", false, 0, "KSEA.sc1", listed},
      {"a quoted part inside a word", "ks\"e\"a other", false, 0, "KSEA.sc1", listed},
      {"a quoted CR LF at the word's end", "\"ksea\\u000D\\u000A\"", false, 0, "KSEA.sc1", listed},
      {"a name with a blank", "\"My Sceneries\\ksea\"", false, 0, "MY SCENERIES\\KSEA.sc1", kept},
      {"an empty word first", "\"\" KSEA", false, 64, "", kept},
      {"a CR first", "\\u000D KSEA", false, 64, "", kept},
      {"the scenery's suffix", "KSEA.sc1", false, 64, "", kept},
      {"the suffix in quotes", "\"ksea.SC1\"", false, 64, "", kept},
      {"the program's quoted name ends at its quote", "\"tarnweld.exe\"KSEA", true, 0, "KSEA.sc1",
       listed},
      {"the program's name ends at a tab", "tarnweld.exe\\u0009ksea", true, 0, "KSEA.sc1", listed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", one_ndb_scenery());
    std::filesystem::create_directory(path("My Sceneries"));
    keep_file("My Sceneries/ksea.sc1", one_ndb_scenery());
    std::vector<std::string> command = {TARNWELD_WINE_START_PROCESS, "inherit",
                                        windows_path_of_tool(), c.line};
    if (c.whole) command.push_back("whole");

    const ToolResult result = run_program_in(loader, dir(), command);

    EXPECT_EQ(result.exit_status, c.exit_status) << result.output << result.errors;
    if (c.shown.empty()) {
      EXPECT_TRUE(IsFailureReport(result.output, "Bad file name"));
    } else {
      EXPECT_EQ(result.output.rfind("List of navaids from " + c.shown + " ( 93 Bytes)\r\n", 0), 0u)
          << result.output;
    }
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(file_names(), c.files);
    if (c.shown.rfind("MY SCENERIES", 0) == 0) {
      // The scenery in the folder was read, and its outputs made beside it.
      EXPECT_EQ(file_bytes("My Sceneries/KSEA.FPD").size(), 300u);
      EXPECT_TRUE(has_file("My Sceneries/KSEA.nav"));
    }
  }
}

TEST_F(WindowsOptionsTest, TheProgramsQuotedNameLeavesAnOptionBehindIt) {
  if (const std::string refusal = windows_parent_refusal(); !refusal.empty()) {
    GTEST_SKIP() << refusal;
  }
  const std::string loader = wine_loader_path();
  struct Case {
    std::string line;
    int exit_status;
    std::string errors;
  };
  const Case cases[] = {
      {"\"tarnweld.exe\"-x", 2, windows_lines(usage_error_text("-x"))},
      {"\"tarnweld.exe\"/help", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    clear_dir();

    const ToolResult result = run_program_in(
        loader, dir(),
        {TARNWELD_WINE_START_PROCESS, "inherit", windows_path_of_tool(), c.line, "whole"});

    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(result.errors, c.errors);
    if (c.exit_status == 0) {
      EXPECT_EQ(result.output, windows_help(result.output));
    }
    EXPECT_EQ(file_names(), std::vector<std::string>{});
  }
}

// A word of characters outside ASCII, its UTF-8 longer than its UTF-16,
// stays whole beside an option before or behind it.
TEST_F(WindowsOptionsTest, AnOptionBesideANonAsciiWordLeavesTheWordWhole) {
  if (const std::string refusal = windows_parent_refusal(); !refusal.empty()) {
    GTEST_SKIP() << refusal;
  }
  const std::string loader = wine_loader_path();
  struct Case {
    const char* name;
    std::string line;  // behind "tarnweld "; \uXXXX a UTF-16 unit
    std::string base;  // the base name, in UTF-8
  };
  const Case cases[] = {
      {"the option behind", "Z\\u00FCrich --csv", "Z\xC3\xBCRICH"},
      {"the option before", "--csv Z\\u00FCrich", "Z\xC3\xBCRICH"},
      {"a non-ASCII character right before it", "k\\u00E9 --csv", "K\xC3\xA9"},
      {"three bytes a unit", "\\u6771\\u4EACx --csv", "\xE6\x9D\xB1\xE4\xBA\xACX"},
      {"a pair of surrogates", "a\\uD83D\\uDE00 --csv", "A\xF0\x9F\x98\x80"},
      {"quoted, with a blank", "\"\\u00FC b\" --csv", "\xC3\xBC B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file(c.base + ".sc1", one_ndb_scenery());

    const ToolResult result = run_program_in(
        loader, dir(), {TARNWELD_WINE_START_PROCESS, "inherit", windows_path_of_tool(), c.line});

    EXPECT_EQ(result.exit_status, 0) << result.output << result.errors;
    EXPECT_EQ(result.output.rfind("List of navaids from " + c.base + ".sc1 ( 93 Bytes)\r\n", 0), 0u)
        << result.output;
    EXPECT_EQ(file_names(), (std::vector<std::string>{c.base + ".FPD", c.base + ".csv",
                                                      c.base + ".nav", c.base + ".sc1"}));
    EXPECT_EQ(file_bytes(c.base + ".FPD").size(), 300u);
  }
}

}  // namespace
}  // namespace tarnweld::support
