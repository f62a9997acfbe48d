// The Windows build's options under Wine: "/?" is the help there too, the
// answers' lines end with CR LF, and the options are cut out of the command
// line itself, which the base name is still taken from as it stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/manual_page.h"
#include "run/usage.h"
#include "support/tool_run.h"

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

// The Windows build's help: the Linux build's with "/?", but for the manual,
// which on Windows is the text page beside the executable.
std::string windows_help() {
  std::string text = help_text("/?");
  const std::string_view linux_manual = manual_reference();
  text.replace(text.find(linux_manual), linux_manual.size(), "tarnweld.txt, beside tarnweld.exe");
  return windows_lines(text);
}

class WindowsOptionsTest : public ToolRunTest {
 protected:
  WindowsOptionsTest() : ToolRunTest(TARNWELD_WINE_RUNNER) {}

  void SetUp() override {
    const char* exe = std::getenv("TARNWELD_WINDOWS_EXE");
    if (exe == nullptr || *exe == '\0') {
      GTEST_SKIP() << "TARNWELD_WINDOWS_EXE names no Windows build to run under Wine";
    }
  }
};

TEST_F(WindowsOptionsTest, AnswersTouchNoFile) {
  const std::string help = windows_help();
  struct Case {
    std::vector<std::string> arguments;
    int exit_status;
    std::string output;
    std::string errors;
  };
  const Case cases[] = {
      {{"/?"}, 0, help, ""},
      {{"ksea", "/?"}, 0, help, ""},
      {{"-h"}, 0, help, ""},
      {{"--version"}, 0, "tarnweld " TARNWELD_PROJECT_VERSION "\r\n", ""},
      {{"-x"}, 2, "", windows_lines(usage_error_text("-x"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    clear_dir();
    keep_file("KSEA.sc1", "");

    const ToolResult result = run(c.arguments);

    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(result.output, c.output);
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

TEST_F(WindowsOptionsTest, TheBaseNameIsTakenFromTheCommandLineWithoutTheOptions) {
  struct Case {
    const char* name;
    std::vector<std::string> with_options;
    std::vector<std::string> without;
  };
  const Case cases[] = {
      {"an option behind the name", {"ksea", "--csv"}, {"ksea"}},
      // Wine quotes a word holding a blank; the base name is taken from the
      // command line's text, quote and all, as without the option: a name
      // Windows refuses.
      {"a quoted word", {"--map", "k s"}, {"k s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    const ToolResult expected = run(c.without);
    const std::vector<std::string> expected_files = file_names();
    clear_dir();

    const ToolResult result = run(c.with_options);

    EXPECT_EQ(result.exit_status, expected.exit_status);
    EXPECT_EQ(result.output, expected.output);
    EXPECT_EQ(file_names(), expected_files);
  }
}

}  // namespace
}  // namespace tarnweld::support
