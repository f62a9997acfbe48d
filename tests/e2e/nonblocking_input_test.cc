// The prompt's reply through a standard input left in non-blocking mode
// (O_NONBLOCK on the pipe, as a parent may have set it): a read that finds
// nothing yet waits for the input, and only the writer's close is the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

using std::chrono::milliseconds;

const std::string kPrompt = "Scenery to decode (no .SC1 !)";
constexpr milliseconds kGap{200};
constexpr auto kRunTimeLimit = std::chrono::seconds(20);
constexpr int kExecFailedStatus = 127;

struct PipedRun {
  int exit_status = -1;  // -1: still running at the time limit, then stopped
  std::string output;
};

// Runs `executable` in `dir` without arguments, its standard input the read
// end of a non-blocking pipe into which `pieces` are written `kGap` apart,
// the first after a gap too; the pipe is closed `kGap` after the last.
PipedRun run_piped(const std::string& executable, const std::string& dir,
                   const std::vector<std::string>& pieces) {
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  std::FILE* out = std::tmpfile();
  if (out == nullptr) throw std::runtime_error("no temporary file");
  const int out_fd = fileno(out);
  char* const argv[] = {const_cast<char*>(executable.c_str()), nullptr};
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0 || ::dup2(ends[0], STDIN_FILENO) < 0 ||
        ::dup2(out_fd, STDOUT_FILENO) < 0 || ::dup2(out_fd, STDERR_FILENO) < 0) {
      ::_exit(kExecFailedStatus);
    }
    ::execv(executable.c_str(), argv);
    ::_exit(kExecFailedStatus);
  }
  ::close(ends[0]);
  // A program that ended early leaves a pipe without a reader: the write
  // then fails, and the run's status tells.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ::sigaction(SIGPIPE, &ignore, &before);
  for (const std::string& piece : pieces) {
    std::this_thread::sleep_for(kGap);
    if (::write(ends[1], piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
  }
  std::this_thread::sleep_for(kGap);
  ::close(ends[1]);
  ::sigaction(SIGPIPE, &before, nullptr);

  PipedRun run;
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  if (status != -1 && WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  std::rewind(out);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) {
    run.output.append(buffer, n);
  }
  std::fclose(out);
  return run;
}

class NonBlockingInputTest : public ToolRunTest {
 protected:
  NonBlockingInputTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

TEST_F(NonBlockingInputTest, ReadsWaitForTheReply) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    int exit_status;
    std::string shown;  // how the output begins
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"the reply comes after a wait",
       {"ksea\n"},
       0,
       kPrompt + "ksea\r\nList of navaids from ",
       {"ksea.sc1"}},
      {"the reply in pieces",
       {"ks", "e", "a\n"},
       0,
       kPrompt + "ksea\r\nList of navaids from ",
       {"ksea.sc1"}},
      {"a refused reply, then the next line",
       {"a,b\n", "ksea\n"},
       0,
       kPrompt + "a,b\r\n\r\nRedo from start\r\n" + kPrompt + "ksea\r\n",
       {"ksea.sc1"}},
      // Only the writer's close ends the input.
      {"the pipe closed after part of a line",
       {"ks"},
       62,
       kPrompt + "\r\nInput past end of file",
       {}},
      {"the pipe closed with nothing written", {}, 62, kPrompt + "\r\nInput past end of file", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const PipedRun run = run_piped(TARNWELD_EXECUTABLE, dir().string(), c.pieces);

    EXPECT_EQ(run.exit_status, c.exit_status) << run.output;
    EXPECT_EQ(run.output.substr(0, c.shown.size()), c.shown);
    EXPECT_EQ(file_names(), c.files);
  }
}

}  // namespace
}  // namespace tarnweld::support
