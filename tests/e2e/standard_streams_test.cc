// Runs started with standard streams closed, as a shell's `<&-`, `>&-` and
// `2>&-` leave them: the files of the run never take their places, so
// nothing meant for the screen lands in the listing or the planner file.
// Runs whose standard output or error is one of their outputs are refused.
// And runs whose standard output and error are pipes left non-blocking by
// their parent, with a reader that is behind: every byte still arrives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "run/run_sequence.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

class StandardStreamsTest : public ToolRunTest {
 protected:
  StandardStreamsTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  // Runs on a scenery in `folder` ("" for the working directory) with the
  // standard streams of each case closed; `readable` false makes the folder
  // one the run may write and search but not read.
  void expect_reports_kept_out(const std::string& folder, bool readable);
};

constexpr std::size_t kHeadingLines = 12;
constexpr std::size_t kPlannerRecordSize = 300;

// Three NDB records, the third cut short: two lines and two planner
// records, then error 5 and its report.
std::string cut_short_scenery(const char* title) {
  std::string section;
  for (int i = 0; i < 3; ++i) {
    section += radio_beacon_record(
        {.range = static_cast<std::uint16_t>(10 + i), .bcd_low = 0x50, .bcd_high = 0x03});
  }
  section.resize(2 * 20 + 10);
  return scenery_bytes({.title = title, .section = section});
}

void StandardStreamsTest::expect_reports_kept_out(const std::string& folder, bool readable) {
  namespace fs = std::filesystem;
  const std::string scenery = cut_short_scenery("SEATTLE");
  struct Case {
    const char* name;
    std::vector<int> closed;
  };
  const Case cases[] = {
      // The planner file would be opened on descriptor 1, the listing on 2.
      {"input and output closed", {0, 1}},
      {"output closed", {1}},
      {"all three closed", {0, 1, 2}},
      {"error closed", {2}},
  };
  const std::string prefix = folder.empty() ? "" : folder + "/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    if (!folder.empty()) fs::create_directory(path(folder));
    keep_file(prefix + "A.sc1", scenery);
    if (!readable) fs::permissions(path(folder), fs::perms::owner_write | fs::perms::owner_exec);

    const ToolResult result = run(
        {prefix + "a"}, RunOptions{.closed_streams = c.closed, .bound_by_permissions = !readable});
    if (!readable) fs::permissions(path(folder), fs::perms::owner_all);

    EXPECT_EQ(result.exit_status, 5);
    const std::string planner = file_bytes(prefix + "A.FPD");
    EXPECT_EQ(planner.size(), 2 * kPlannerRecordSize);
    EXPECT_EQ(planner.find("Illegal function call"), std::string::npos);
    const std::string listing = file_bytes(prefix + "A.nav");
    EXPECT_EQ(crlf_lines(listing).size(), kHeadingLines + 2);
    EXPECT_EQ(listing.find("Illegal function call"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path(folder))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.FPD", "A.nav", "A.sc1"}));
    const bool output_open = std::find(c.closed.begin(), c.closed.end(), 1) == c.closed.end();
    if (output_open) {
      EXPECT_NE(result.output.find("\r\nIllegal function call in line"), std::string::npos)
          << result.output;
    } else {
      EXPECT_EQ(result.output, "");
    }
  }
}

TEST_F(StandardStreamsTest, ClosedStreamsKeepReportsOutOfTheOutputs) {
  expect_reports_kept_out("", true);
}

TEST_F(StandardStreamsTest, ClosedStreamsKeepReportsOutOfTheOutputsInAFolderThatCannotBeRead) {
  // The run's lock on its folder cannot be opened in a folder it may not
  // read, so no descriptor of the lock's stands where a closed stream was:
  // what keeps the outputs off the standard streams' descriptors is the
  // run's own care alone.
  namespace fs = std::filesystem;
  const fs::path probe = path("probe");
  fs::create_directory(probe);
  fs::permissions(probe, fs::perms::owner_write | fs::perms::owner_exec);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!give_up_permission_override()) ::_exit(2);
    const int fd = ::open(probe.c_str(), O_RDONLY | O_DIRECTORY);
    ::_exit(fd < 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  fs::permissions(probe, fs::perms::owner_all);
  fs::remove(probe);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) {
    GTEST_SKIP() << "root here cannot give up reading past permission bits (no right to change "
                    "its bounding set), so no folder is closed to the run";
  }
  if (WEXITSTATUS(status) == 1) {
    GTEST_SKIP() << "this system opens a folder without read permission for its owner";
  }
  expect_reports_kept_out("unread", false);
}

TEST_F(StandardStreamsTest, StreamThatIsAnOutputIsRefusedBeforeTheScreenLines) {
  // A run that walked the scenery would end with error 5 part way, its
  // report over a planner record.
  const std::string scenery = cut_short_scenery("STREAMS");
  keep_file("KSEA.sc1", scenery);
  const ToolResult reference = run({"KSEA"});
  ASSERT_EQ(reference.exit_status, 5);
  const std::string screen = reference.output.substr(0, reference.output.find("\r\nIllegal"));
  const std::string old_listing = "an earlier run's listing";
  struct Case {
    const char* name;
    const char* shell_words;  // behind `tarnweld`, the shell's redirections among them
    const char* shown_on;     // "output", "error" or "" (nowhere)
    int status;
    const char* file;             // a file looked at after the run
    std::string file_bytes;       // and what it holds
    bool earlier_outputs = true;  // the planner file and the listing of an earlier run
  };
  const Case cases[] = {
      // The shell emptied the file before the run: it is not restored.
      {"the planner file as the output", "KSEA > KSEA.FPD", "error", 70, "KSEA.FPD", ""},
      {"the planner file appended to", "KSEA >> KSEA.FPD", "error", 70, "KSEA.FPD",
       "an earlier planner file"},
      {"the listing as the output", "KSEA > KSEA.nav", "error", 70, "KSEA.nav", ""},
      {"the planner file found ignoring case", "KSEA > ksea.fpd", "error", 70, "ksea.fpd", "",
       false},
      {"the listing as the error", "KSEA 2> KSEA.nav", "output", 70, "KSEA.nav", ""},
      {"the table asked for", "--csv KSEA > KSEA.csv", "error", 70, "KSEA.nav", old_listing},
      {"both streams the listing", "KSEA > KSEA.nav 2>&1", "", 70, "KSEA.nav", ""},
      // No output of this run: the run goes on, and fails part way as ever.
      {"the table not asked for", "KSEA > KSEA.csv", "error", 5, "KSEA.csv", reference.output},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery);
    if (c.earlier_outputs) {
      put_file("KSEA.FPD", "an earlier planner file");
      put_file("KSEA.nav", old_listing);
    }

    const ToolResult result = run_program_in(
        "/bin/sh", dir(), {"-c", std::string("exec \"$0\" ") + c.shell_words, TARNWELD_EXECUTABLE});

    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(file_bytes(c.file), c.file_bytes) << c.file;
    if (c.status != 70) continue;
    const std::string_view shown_on(c.shown_on);
    const std::string& shown = shown_on == "error" ? result.errors : result.output;
    if (shown_on.empty()) {
      EXPECT_EQ(result.output + result.errors, "");
    } else {
      EXPECT_EQ(shown.substr(0, screen.size()), screen);
      EXPECT_TRUE(IsFailureReport(shown.substr(std::min(screen.size(), shown.size())),
                                  "Permission denied"));
      EXPECT_EQ((shown_on == "error" ? result.output : result.errors), "");
    }
    if (c.earlier_outputs && std::string_view(c.file) != "KSEA.nav") {
      EXPECT_EQ(file_bytes("KSEA.nav"), old_listing) << "no output is opened";
    }
  }
}

// A run whose standard output and error are each the write end of a pipe in
// non-blocking mode, already full when the run starts (the reader is
// behind), as an event-loop parent leaves them; the reader starts after
// `kReaderDelay`. Gives the bytes the run wrote to each, the filler before
// them taken off.
constexpr auto kReaderDelay = std::chrono::milliseconds(300);
constexpr int kPipeSize = 4096;  // the least a pipe holds: a page
constexpr int kExecFailedStatus = 127;

ToolResult run_into_full_pipes(const std::string& executable, const std::string& dir,
                               const std::vector<std::string>& arguments) {
  std::array<std::array<int, 2>, 2> pipes{};  // the output's, the error's
  std::array<std::size_t, 2> filler{};
  for (std::size_t i = 0; i < pipes.size(); ++i) {
    if (::pipe2(pipes[i].data(), O_NONBLOCK | O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe2 failed");
    }
    (void)::fcntl(pipes[i][1], F_SETPIPE_SZ, kPipeSize);
    const std::string block(512, 'F');
    for (ssize_t n; (n = ::write(pipes[i][1], block.data(), block.size())) > 0;) {
      filler[i] += static_cast<std::size_t>(n);
    }
    if (errno != EAGAIN) throw std::runtime_error("the pipe could not be filled");
  }
  std::vector<std::string> args{executable};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null_input = ::open("/dev/null", O_RDONLY);
    if (null_input < 0 || ::dup2(null_input, STDIN_FILENO) < 0 ||
        ::dup2(pipes[0][1], STDOUT_FILENO) < 0 || ::dup2(pipes[1][1], STDERR_FILENO) < 0 ||
        ::chdir(dir.c_str()) != 0) {
      ::_exit(kExecFailedStatus);
    }
    ::execv(executable.c_str(), argv.data());
    ::_exit(kExecFailedStatus);
  }
  for (auto& ends : pipes) ::close(ends[1]);
  std::this_thread::sleep_for(kReaderDelay);

  std::array<std::string, 2> read{};
  std::array<bool, 2> open{true, true};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((open[0] || open[1]) && std::chrono::steady_clock::now() < deadline) {
    std::array<pollfd, 2> polls{};
    for (std::size_t i = 0; i < 2; ++i) polls[i] = {open[i] ? pipes[i][0] : -1, POLLIN, 0};
    if (::poll(polls.data(), polls.size(), 100) < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < 2; ++i) {
      if (!open[i] || polls[i].revents == 0) continue;
      char buffer[1024];
      const ssize_t n = ::read(pipes[i][0], buffer, sizeof buffer);
      if (n > 0) {
        read[i].append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EAGAIN) {
        open[i] = false;
      }
    }
  }
  for (auto& ends : pipes) ::close(ends[0]);
  int status = 0;
  if (open[0] || open[1]) ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);

  ToolResult result;
  result.exit_status = open[0] || open[1] ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (std::size_t i = 0; i < 2; ++i) {
    if (read[i].size() < filler[i] || read[i].find_first_not_of('F') < filler[i]) {
      throw std::runtime_error("the filler did not come back whole");
    }
    read[i].erase(0, filler[i]);
  }
  result.output = read[0];
  result.errors = read[1];
  return result;
}

TEST_F(StandardStreamsTest, FullNonBlockingPipesWaitForTheirReader) {
  // A scenery of one record: the screen lines, then a listing and a planner record.
  const std::string scenery =
      scenery_bytes({.title = "SEATTLE", .section = radio_beacon_record({.range = 10})});
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"the screen lines", {"KSEA"}},
      {"a failure report", {"nodir/x"}},
      {"the help", {"--help"}},
      {"a usage error on the standard error", {"--no-such-option"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery);
    // The same run into files: what the pipes must carry.
    const ToolResult expected = run(c.arguments);
    ASSERT_FALSE(expected.output.empty() && expected.errors.empty());

    const ToolResult piped = run_into_full_pipes(TARNWELD_EXECUTABLE, dir().string(), c.arguments);

    EXPECT_EQ(piped.exit_status, expected.exit_status);
    EXPECT_EQ(piped.output, expected.output);
    EXPECT_EQ(piped.errors, expected.errors);
  }
}

}  // namespace

}  // namespace tarnweld::support
