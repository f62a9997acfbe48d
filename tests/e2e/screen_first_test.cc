// What the run shows reaches the system when it is shown: the screen lines
// before any output file is opened, a failure report before the files are
// closed. A run that waits or is stopped has shown them already.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/pty_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kWaitLimit = std::chrono::seconds(10);

class ScreenFirstTest : public ToolRunTest {
 protected:
  ScreenFirstTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

std::string ndb_records(int count) {
  std::string section;
  for (int i = 0; i < count; ++i) {
    section += radio_beacon_record(
        {.range = static_cast<std::uint16_t>(10 * i), .bcd_low = 0x50, .bcd_high = 0x03});
  }
  return section;
}

// Waits until the run's redirected standard output holds exactly `text`.
bool wait_for_redirected_output(const PtyRun& run, const std::string& text) {
  const auto deadline = Clock::now() + kWaitLimit;
  while (Clock::now() < deadline) {
    if (run.redirected_output() == text) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "the output is " << ::testing::PrintToString(run.redirected_output());
  return false;
}

// Reads a FIFO opened without waiting, until its writer has closed it.
std::string drain(int fd) {
  std::string bytes;
  const auto deadline = Clock::now() + kWaitLimit;
  char buffer[4096];
  while (Clock::now() < deadline) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno == EAGAIN) {
      pollfd readable{fd, POLLIN, 0};
      (void)::poll(&readable, 1, 100);
    } else if (errno != EINTR) {
      break;
    }
  }
  return bytes;
}

// A FIFO's read end, closed when the test ends.
struct FifoReader {
  int fd = -1;
  ~FifoReader() {
    if (fd >= 0) ::close(fd);
  }
};

TEST_F(ScreenFirstTest, ScreenLinesAreShownWhileThePlannersOpeningWaits) {
  // A FIFO as the planner file: its opening waits until a reader comes.
  const std::string scenery = scenery_bytes({.title = "WAITING", .section = ndb_records(3)});
  keep_file("KSEA.sc1", scenery);
  const ToolResult normal = run({"KSEA"});
  ASSERT_EQ(normal.exit_status, 0);
  const std::string planner = file_bytes("KSEA.FPD");
  fs::remove(path("KSEA.nav"));
  fs::remove(path("KSEA.FPD"));
  ASSERT_EQ(::mkfifo(path("KSEA.FPD").c_str(), 0600), 0);

  PtyRun waiting(TARNWELD_EXECUTABLE, dir(), {"KSEA"}, {.streams = PtyStreams::kInputOnly});

  ASSERT_TRUE(wait_for_redirected_output(waiting, normal.output));
  EXPECT_TRUE(waiting.still_running_after(std::chrono::milliseconds(100)));
  // The three records fit into the FIFO: the run ends, and they are read.
  FifoReader reader{::open(path("KSEA.FPD").c_str(), O_RDONLY | O_NONBLOCK)};
  ASSERT_GE(reader.fd, 0);
  ASSERT_TRUE(waiting.wait_for_exit());
  EXPECT_EQ(waiting.exit_status(), 0);
  EXPECT_EQ(waiting.redirected_output(), normal.output);
  EXPECT_EQ(drain(reader.fd), planner);
}

TEST_F(ScreenFirstTest, FailureReportIsShownBeforeTheFilesAreClosed) {
  // The listing is a FIFO whose reader reads nothing until the report is
  // shown: closing the listing, which hands over its buffered lines, waits
  // for room in the FIFO.
  const std::string scenery =
      scenery_bytes({.title = "CLOSING", .section = ndb_records(100) + "\xEE\x14"});
  keep_file("KSEA.sc1", scenery);
  const ToolResult normal = run({"KSEA"});
  ASSERT_EQ(normal.exit_status, 5);
  const std::string listing = file_bytes("KSEA.nav");
  fs::remove(path("KSEA.nav"));
  ASSERT_EQ(::mkfifo(path("KSEA.nav").c_str(), 0600), 0);
  FifoReader reader{::open(path("KSEA.nav").c_str(), O_RDONLY | O_NONBLOCK)};
  ASSERT_GE(reader.fd, 0);
  const int room = ::fcntl(reader.fd, F_SETPIPE_SZ, 4096);
  if (room < 0 || static_cast<std::size_t>(room) >= listing.size()) {
    GTEST_SKIP() << "the FIFO cannot be made smaller than the listing";
  }

  PtyRun closing(TARNWELD_EXECUTABLE, dir(), {"KSEA"}, {.streams = PtyStreams::kInputOnly});

  // The screen lines and the report of the cut-off record.
  ASSERT_TRUE(wait_for_redirected_output(closing, normal.output));
  EXPECT_TRUE(closing.still_running_after(std::chrono::milliseconds(100)));
  EXPECT_EQ(drain(reader.fd), listing);
  ASSERT_TRUE(closing.wait_for_exit());
  EXPECT_EQ(closing.exit_status(), 5);
  EXPECT_EQ(closing.redirected_output(), normal.output);
}

}  // namespace
}  // namespace tarnweld::support
