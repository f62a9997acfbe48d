// The user's locale is read only where a terminal shows text (the prompt, a
// name or the title on a terminal): a run whose streams are redirected opens
// none of the locale's files. Each run is traced with strace, which names
// every file the program opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/pty_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

const std::filesystem::path kStrace = "/usr/bin/strace";
constexpr const char* kNoStrace =
    "no strace that can trace a child here (Debian: strace; ptrace refused in some sandboxes)";
// A locale whose data the C library reads from files, set for every run.
const EnvironmentVariable kUtf8Locale{"LC_ALL", "C.UTF-8"};

class LocaleReadsTest : public ToolRunTest {
 protected:
  LocaleReadsTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  void SetUp() override {
    const ToolResult probe = run_program_in(kStrace, dir(), {"-o", "/dev/null", "true"});
    if (probe.exit_status != 0) GTEST_SKIP() << kNoStrace;
  }

  // The strace arguments that trace `arguments`' run into `trace`.
  [[nodiscard]] std::vector<std::string> traced(const std::vector<std::string>& arguments) const {
    std::vector<std::string> words{
        "-f", "-qq", "-e", "trace=open,openat", "-o", trace().string(), TARNWELD_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
  }

  [[nodiscard]] std::filesystem::path trace() const {
    return dir().parent_path() / (dir().filename().string() + ".trace");
  }

  // The files of the locale's data the traced run opened (tried or found).
  [[nodiscard]] std::vector<std::string> locale_files_opened() const {
    std::ifstream in(trace());
    std::vector<std::string> opened;
    for (std::string line; std::getline(in, line);) {
      if (line.find("locale") != std::string::npos || line.find("gconv") != std::string::npos ||
          line.find("LC_CTYPE") != std::string::npos) {
        opened.push_back(line);
      }
    }
    return opened;
  }

  void TearDown() override {
    std::filesystem::remove(trace());
    ToolRunTest::TearDown();
  }
};

TEST_F(LocaleReadsTest, RedirectedRunsReadNoLocale) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
  };
  const Case cases[] = {
      {"a named run with a listing", {"KSEA"}, ""},
      {"a reply at the prompt", {}, "ksea\n"},
      {"a failure", {"nodir/x"}, ""},
      {"the help", {"--help"}, ""},
      {"a usage error", {"--no-such-option"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    put_file("KSEA.sc1", scenery_bytes({.title = "SEATTLE", .section = radio_beacon_record({})}));

    const ToolResult result = run_program_in(
        kStrace, dir(), traced(c.arguments),
        RunOptions{.input = c.input, .environment = {kUtf8Locale, untraceable_checks_off()}});

    EXPECT_NE(result.exit_status, 127) << result.errors;
    ASSERT_TRUE(std::filesystem::exists(trace())) << result.errors;
    EXPECT_EQ(locale_files_opened(), std::vector<std::string>{});
  }
}

// The other side: a name shown on a terminal takes the locale, which the
// trace shows.
TEST_F(LocaleReadsTest, TerminalRunReadsTheLocale) {
  put_file("KSEA.sc1", scenery_bytes({.title = "SEATTLE", .section = radio_beacon_record({})}));

  PtyRun run(kStrace, dir(), traced({"KSEA"}),
             {.environment = {kUtf8Locale, untraceable_checks_off()}});
  ASSERT_TRUE(run.wait_for_exit()) << run.output();

  EXPECT_EQ(run.exit_status(), 0) << run.output();
  EXPECT_NE(locale_files_opened(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarnweld::support
