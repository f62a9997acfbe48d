// The command line's options: --help, -h and --version answer and touch
// nothing, an unknown option is a usage error, "--" ends the options, and
// the version shown is the project's everywhere.
#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "run/run_sequence.h"
#include "run/usage.h"
#include "support/pty_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

const std::string kVersion = TARNWELD_PROJECT_VERSION;
const std::string kVersionOutput = "tarnweld " + kVersion + "\n";

std::string usage_error(const std::string& option) {
  return "tarnweld: unknown option '" + option + "'\n" + usage_line() + "\n";
}

std::string one_ndb_scenery() {
  return scenery_bytes({.title = "OPTIONS", .section = radio_beacon_record({.range = 7})});
}

class OptionsTest : public ToolRunTest {
 protected:
  OptionsTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  // Empties the folder and fills it as a user's would be when the answer
  // comes: a scenery, the outputs of an earlier run of it, and the scenery a
  // word would name if it were taken as the base name. Gives its names.
  std::vector<std::string> fill_folder() {
    clear_dir();
    keep_file("KSEA.sc1", one_ndb_scenery());
    keep_file("KSEA.nav", "an earlier listing\r\n");
    keep_file("KSEA.FPD", std::string(300, 'p'));
    keep_file("-X.sc1", one_ndb_scenery());
    return file_names();
  }

  // Checks that the folder holds the same names and each kept file its bytes.
  void expect_folder_unchanged(const std::vector<std::string>& names) {
    EXPECT_EQ(file_names(), names);
    expect_kept_files_unchanged();
  }
};

struct AnswerCase {
  const char* name;
  std::vector<std::string> arguments;
  int exit_status;
  std::string output;
  std::string errors;
};

std::vector<AnswerCase> answer_cases() {
  const std::string help = help_text(system_help_words(), system_manual_line());
  return {
      {"--help", {"--help"}, 0, help, ""},
      {"-h", {"-h"}, 0, help, ""},
      {"--version", {"--version"}, 0, kVersionOutput, ""},
      {"--version behind the name", {"ksea", "--version"}, 0, kVersionOutput, ""},
      {"--help over --version", {"--version", "ksea", "--help"}, 0, help, ""},
      {"--help with an output asked for", {"--csv", "--help"}, 0, help, ""},
      {"unknown --x", {"--x"}, 2, "", usage_error("--x")},
      {"unknown -x, once the name -X", {"-x"}, 2, "", usage_error("-x")},
      {"unknown behind the name, quoted as typed", {"ksea", "--Csv"}, 2, "", usage_error("--Csv")},
      {"unknown over --help", {"--help", "-x"}, 2, "", usage_error("-x")},
      {"unknown over --version", {"-q", "--version"}, 2, "", usage_error("-q")},
      // A redirected standard error gets the word's bytes as typed.
      {"unknown with control bytes", {"-\x1B[31mx\a"}, 2, "", usage_error("-\x1B[31mx\a")},
  };
}

TEST_F(OptionsTest, AnswersTouchNoFile) {
  for (const AnswerCase& c : answer_cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> before = fill_folder();

    const ToolResult result = run(c.arguments);

    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    expect_folder_unchanged(before);
  }
}

TEST_F(OptionsTest, AnswersAtATerminalShowNoPromptAndLeaveItsSettings) {
  // With the terminal as input a run without a name would prompt; the
  // answers neither prompt nor touch the terminal's modes.
  for (const AnswerCase& c : answer_cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> before = fill_folder();

    PtyRun run(TARNWELD_EXECUTABLE, dir(), c.arguments);
    ASSERT_TRUE(run.wait_for_exit()) << run.output();

    EXPECT_EQ(run.exit_status(), c.exit_status);
    EXPECT_EQ(run.output(), through_terminal(c.output));
    EXPECT_EQ(run.errors(), c.errors);
    const termios& settings_before = run.initial_settings();
    const termios settings_after = run.current_settings();
    EXPECT_EQ(settings_after.c_lflag, settings_before.c_lflag);
    EXPECT_EQ(settings_after.c_iflag, settings_before.c_iflag);
    EXPECT_EQ(settings_after.c_oflag, settings_before.c_oflag);
    expect_folder_unchanged(before);
  }
}

TEST_F(OptionsTest, AnUnknownOptionReachesATerminalWithoutItsControls) {
  // The word names what is wrong as typed, but its control bytes reach the
  // terminal as their code page 437 glyphs: a word pasted from a file name
  // cannot set the terminal's title or colours.
  PtyOptions options;
  options.errors_to_terminal = true;
  options.environment.push_back({"LC_ALL", "C.UTF-8"});
  PtyRun run(TARNWELD_EXECUTABLE, dir(), {"-Q\x1B]0;PWNED\aX\x1B[31mR"}, options);
  ASSERT_TRUE(run.wait_for_exit()) << run.output();

  EXPECT_EQ(run.exit_status(), 2);
  EXPECT_EQ(run.output(), through_terminal(usage_error("-Q\u2190]0;PWNED\u2022X\u2190[31mR")));
  EXPECT_EQ(run.output().find_first_of("\x1B\a"), std::string::npos);
}

// Gives a signal its default action for the calling thread, and the child
// processes it starts, while it lives: a disposition or a blocked mask
// inherited from whatever started the tests would hide what the program
// does of its own.
class DefaultSignal {
 public:
  explicit DefaultSignal(int signal_number) : signal_number_(signal_number) {
    struct sigaction fresh {};
    fresh.sa_handler = SIG_DFL;
    ::sigemptyset(&fresh.sa_mask);
    ::sigaction(signal_number_, &fresh, &before_);
    sigset_t just_this;
    ::sigemptyset(&just_this);
    ::sigaddset(&just_this, signal_number_);
    ::pthread_sigmask(SIG_UNBLOCK, &just_this, &mask_before_);
  }
  DefaultSignal(const DefaultSignal&) = delete;
  DefaultSignal& operator=(const DefaultSignal&) = delete;
  ~DefaultSignal() {
    ::pthread_sigmask(SIG_SETMASK, &mask_before_, nullptr);
    ::sigaction(signal_number_, &before_, nullptr);
  }

 private:
  int signal_number_;
  struct sigaction before_ {};
  sigset_t mask_before_{};
};

TEST_F(OptionsTest, AnAnswerThatCannotBeWrittenIsSaidAndFails) {
  // A pipe whose reader has gone: a FIFO opened for reading and writing,
  // then for writing, then its reading end closed, so that the program's
  // first write meets no reader whatever the timing. Without care of its
  // own the program would be ended by SIGPIPE there.
  const std::string pipe_without_reader =
      "p=$(mktemp -u) && mkfifo \"$p\" && exec 5<>\"$p\" 6>\"$p\" 5<&- && rm \"$p\" && ";
  struct Case {
    const char* name;
    std::string option;
    std::string before;       // shell commands before the program starts
    std::string redirection;  // of the standard output
    int exit_status;
    std::string errors;
  };
  const Case cases[] = {
      {"--help to a full device", "--help", "", ">/dev/full", 61,
       "tarnweld: the help could not be written to the standard output: Disk full\n"},
      {"--version to a full device", "--version", "", ">/dev/full", 61,
       "tarnweld: the version could not be written to the standard output: Disk full\n"},
      {"--version to a closed output", "--version", "", ">&-", 75,
       "tarnweld: the version could not be written to the standard output: Path/File access "
       "error\n"},
      {"--help into a pipe whose reader has gone", "--help", pipe_without_reader, ">&6 6>&-", 75,
       "tarnweld: the help could not be written to the standard output: Path/File access "
       "error\n"},
      {"--version into a pipe whose reader has gone", "--version", pipe_without_reader, ">&6 6>&-",
       75,
       "tarnweld: the version could not be written to the standard output: Path/File access "
       "error\n"},
  };
  const DefaultSignal pipe_signal(SIGPIPE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> before = fill_folder();

    const ToolResult result = run_program_in(
        "/bin/sh", dir(),
        {"-c", c.before + "exec \"$0\" \"$1\" " + c.redirection, TARNWELD_EXECUTABLE, c.option});

    EXPECT_EQ(result.exit_status, c.exit_status) << "128 + 13 is an end by SIGPIPE";
    EXPECT_EQ(result.errors, c.errors);
    expect_folder_unchanged(before);
  }
}

TEST_F(OptionsTest, DoubleDashEndsTheOptions) {
  // The words behind "--" and those that are no option go to the base-name
  // rule as they always did; "-" alone is a name.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string base_name;
  };
  const Case cases[] = {
      {"a name beginning with --", {"--", "--odd"}, "--ODD"},
      {"a name beginning with -", {"--", "-x"}, "-X"},
      {"--help behind --", {"--", "--help"}, "--HELP"},
      {"- alone", {"-"}, "-"},
      {"- alone beside --", {"-", "--"}, "-"},
      {"the name before --", {"ksea", "--", "-x"}, "KSEA"},
      {"an option before the name", {"--map", "ksea"}, "KSEA"},
      {"an option between name and word", {"ksea", "--csv", "other"}, "KSEA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file(c.base_name + ".sc1", one_ndb_scenery());

    const ToolResult result = run(c.arguments);

    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(
        result.output.rfind("List of navaids from " + c.base_name + ".sc1 ( 93 Bytes)\r\n", 0), 0u)
        << result.output;
    EXPECT_TRUE(has_file(c.base_name + ".nav"));
    EXPECT_EQ(file_bytes(c.base_name + ".FPD").size(), 300u);
  }
}

TEST_F(OptionsTest, AReplyIsNeverAnOption) {
  // Options alone name no scenery: the prompt asks, and its reply is a name.
  keep_file("--help.sc1", one_ndb_scenery());

  const ToolResult result = run({"--map"}, "--help\n");

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output.rfind("Scenery to decode (no .SC1 !)--help\r\n"
                                "List of navaids from --help.sc1 ( 93 Bytes)\r\n",
                                0),
            0u)
      << result.output;
  EXPECT_TRUE(has_file("--help.nav"));
}

TEST_F(OptionsTest, OptionsLeaveTheDefaultOutputsAsTheyAre) {
  // The listing, the planner file and the screen of a run with options are
  // those of the same run without them.
  keep_file("KSEA.sc1", one_ndb_scenery());
  const ToolResult plain = run({"ksea"});
  const std::string listing = file_bytes("KSEA.nav");
  const std::string planner = file_bytes("KSEA.FPD");
  ASSERT_EQ(plain.exit_status, 0);

  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--csv", "ksea"}, {"ksea", "--map"}, {"--map", "--csv", "ksea"}}) {
    SCOPED_TRACE(arguments.size());
    const ToolResult result = run(arguments);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, plain.output);
    EXPECT_EQ(file_bytes("KSEA.nav"), listing);
    EXPECT_EQ(file_bytes("KSEA.FPD"), planner);
  }
}

TEST_F(OptionsTest, TheVersionIsTheProjectsEverywhere) {
  const ToolResult version = run({"--version"});
  EXPECT_EQ(version.output, kVersionOutput);

  // The credit line, the fourth screen line, of a run on a missing scenery.
  const ToolResult screen = run({"ksea"});
  const std::vector<std::string> lines = crlf_lines(screen.output);
  ASSERT_EQ(lines.size(), 4u) << screen.output;
  EXPECT_EQ(lines[3].rfind("tarnweld " + kVersion + " - ", 0), 0u) << lines[3];

  // The manual page's heading names the same version.
  const std::optional<std::string> page =
      read_file_bytes(std::string(TARNWELD_SOURCE_DIR) + "/doc/tarnweld.1");
  ASSERT_TRUE(page);
  const std::string heading = page->substr(0, page->find('\n'));
  EXPECT_NE(heading.find("\"tarnweld " + kVersion + "\""), std::string::npos) << heading;
}

}  // namespace
}  // namespace tarnweld::support
