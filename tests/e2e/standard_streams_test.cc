// Runs started with standard streams closed, as a shell's `<&-`, `>&-` and
// `2>&-` leave them: the files of the run never take their places, so
// nothing meant for the screen lands in the listing or the planner file.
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
};

constexpr std::size_t kHeadingLines = 12;
constexpr std::size_t kPlannerRecordSize = 300;

TEST_F(StandardStreamsTest, ClosedStreamsKeepReportsOutOfTheOutputs) {
  // Three NDB records, the third cut short: two lines and two planner
  // records, then error 5 and its report.
  std::string section;
  for (int i = 0; i < 3; ++i) {
    section += radio_beacon_record(
        {.range = static_cast<std::uint16_t>(10 + i), .bcd_low = 0x50, .bcd_high = 0x03});
  }
  section.resize(2 * 20 + 10);
  const std::string scenery = scenery_bytes({.title = "SEATTLE", .section = section});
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("A.sc1", scenery);

    const ToolResult result = run({"a"}, RunOptions{.closed_streams = c.closed});

    EXPECT_EQ(result.exit_status, 5);
    const std::string planner = file_bytes("A.FPD");
    EXPECT_EQ(planner.size(), 2 * kPlannerRecordSize);
    EXPECT_EQ(planner.find("Illegal function call"), std::string::npos);
    const std::vector<std::string> lines = crlf_lines(file_bytes("A.nav"));
    EXPECT_EQ(lines.size(), kHeadingLines + 2);
    EXPECT_EQ(file_bytes("A.nav").find("Illegal function call"), std::string::npos);
    EXPECT_EQ(file_names(), (std::vector<std::string>{"A.FPD", "A.nav", "A.sc1"}));
    const bool output_open = std::find(c.closed.begin(), c.closed.end(), 1) == c.closed.end();
    if (output_open) {
      EXPECT_NE(result.output.find("\r\nIllegal function call in line"), std::string::npos)
          << result.output;
    } else {
      EXPECT_EQ(result.output, "");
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
