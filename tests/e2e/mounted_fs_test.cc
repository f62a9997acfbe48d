// Runs on real file systems, mounted for each test over its working
// directory: a disk that both outputs fill, a write-protected disk, a disk
// whose directory has no room for a new file. What a limit on one process
// cannot show: the outputs competing for one disk's room, and the refusals
// the file system itself gives. Mounting needs the right to; where it is
// refused the tests are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "support/scenery_builder.h"
#include "support/tmpfs.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPlannerRecordSize = 300;

std::string ndb_records(int count) {
  std::string section;
  for (int i = 0; i < count; ++i) {
    section += radio_beacon_record({.kind = static_cast<std::uint8_t>(i % 2 ? kVorKind : 0),
                                    .range = static_cast<std::uint16_t>(7 * i),
                                    .bcd_low = 0x50,
                                    .bcd_high = 0x13,
                                    .east_word = static_cast<std::uint16_t>(40 * i)});
  }
  return section;
}

class MountedFsTest : public ToolRunTest {
 protected:
  MountedFsTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  // Mounts a fresh tmpfs over the working directory, emptied first; an
  // earlier one is unmounted. Gives the refusal, or nothing.
  [[nodiscard]] std::string mount(const std::string& options) {
    expect_kept_files_unchanged();
    disk_.reset();  // and everything on it
    clear_dir();
    disk_.emplace(dir(), options);
    std::string refusal = disk_->refusal();
    if (!refusal.empty()) disk_.reset();
    return refusal;
  }

  // A run of `scenery` in the unmounted working directory, which is left
  // empty: the screen lines and the files of a run with room enough.
  struct FullRun {
    std::string screen;
    std::string listing;
    std::string planner;
  };
  [[nodiscard]] FullRun full_run(const std::string& scenery) {
    clear_dir();
    put_file("KSEA.sc1", scenery);
    const ToolResult result = run({"KSEA"});
    EXPECT_EQ(result.exit_status, 0);
    FullRun full{result.output, file_bytes("KSEA.nav"), file_bytes("KSEA.FPD")};
    clear_dir();
    return full;
  }

  std::optional<Tmpfs> disk_;  // unmounted before the working directory goes
};

// `output` is `screen` and then only reports of `message`, between `least`
// and `most` of them; `count` is set to their number.
::testing::AssertionResult IsScreenThenReports(const std::string& output, const std::string& screen,
                                               const std::string& message, std::size_t least,
                                               std::size_t most, std::size_t& count) {
  if (output.substr(0, screen.size()) != screen) {
    return ::testing::AssertionFailure()
           << "screen lines differ: " << ::testing::PrintToString(output);
  }
  const std::size_t report =
      message.size() +
      std::string("\r\n in line No line number in module TARNWELD at address XXXX:XXXX\r\n").size();
  const std::size_t rest = output.size() - screen.size();
  count = rest / report;
  if (rest % report != 0 || count < least || count > most) {
    return ::testing::AssertionFailure() << "not " << least << " to " << most << " reports of "
                                         << message << ": " << ::testing::PrintToString(output);
  }
  for (std::size_t i = 0; i < count; ++i) {
    auto one = IsFailureReport(output.substr(screen.size() + i * report, report), message);
    if (!one) return one;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(MountedFsTest, SharedFullDiskKeepsWhatEachOutputHandedOver) {
  // The largest scenery: 1,400 records, a planner file of 420,000 bytes and
  // a listing of about 100,000, on a disk with room for about 100,000 bytes
  // beside the scenery: room for the listing's first buffer, not for both.
  constexpr int kRecords = 1400;
  const std::string scenery =
      scenery_bytes({.title = "SHARED DISK", .section = ndb_records(kRecords)});
  ASSERT_EQ(scenery.size(), kHeaderSize + 28'000u);
  const FullRun full = full_run(scenery);
  ASSERT_EQ(full.planner.size(), kRecords * kPlannerRecordSize);

  if (const std::string refusal = mount("size=128k"); !refusal.empty()) GTEST_SKIP() << refusal;
  keep_file("KSEA.sc1", scenery);
  const std::uint64_t room = disk_->free_bytes();
  ASSERT_LT(room, full.listing.size() + full.planner.size());

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 61);
  std::size_t reports = 0;
  // The first failure ends the walk; the other output's failure, if it has
  // bytes left to hand over, is reported when it is closed.
  EXPECT_TRUE(IsScreenThenReports(result.output, full.screen, "Disk full", 1, 2, reports));
  const std::string listing = file_bytes("KSEA.nav");
  const std::string planner = file_bytes("KSEA.FPD");
  EXPECT_EQ(full.listing.substr(0, listing.size()), listing);
  EXPECT_EQ(full.planner.substr(0, planner.size()), planner);
  EXPECT_GE(listing.size(), kOutputBufferSize) << "the listing's first buffer was handed over";
  EXPECT_LT(listing.size(), full.listing.size());
  EXPECT_LT(planner.size(), full.planner.size());
  // Everything handed over stayed, until the disk had no room left: the two
  // outputs took it all, but for the unfilled ends of their last pages.
  const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  EXPECT_EQ(disk_->free_bytes(), 0u);
  EXPECT_GT(listing.size() + planner.size() + 2 * page, room);
}

TEST_F(MountedFsTest, WriteProtectedDiskRefusesTheOutputsAndTheSceneryIsRead) {
  const std::string scenery = scenery_bytes({.title = "READ ONLY", .section = ndb_records(5)});
  const FullRun full = full_run(scenery);
  const fs::path elsewhere = dir().parent_path() / "writable";
  fs::create_directories(elsewhere);
  struct Case {
    const char* name;
    bool scenery_present;
    const char* old_planner;  // an old planner file present, or nullptr
    bool planner_elsewhere;   // KSEA.FPD a link to a writable disk
    int number;
    std::string message;
    std::vector<std::string> names;  // on the protected disk after the run
  };
  const Case cases[] = {
      {"a new planner file", true, nullptr, false, 70, "Permission denied", {"KSEA.sc1"}},
      {"an old planner file",
       true,
       "old records",
       false,
       70,
       "Permission denied",
       {"KSEA.FPD", "KSEA.sc1"}},
      {"a new listing file",
       true,
       nullptr,
       true,
       70,
       "Permission denied",
       {"KSEA.FPD", "KSEA.sc1"}},
      // A missing scenery file cannot be created there: refused at its first
      // opening, before any screen line.
      {"a missing scenery file", false, nullptr, false, 75, "Path/File access error", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (const std::string refusal = mount("size=64k"); !refusal.empty()) GTEST_SKIP() << refusal;
    fs::remove_all(elsewhere / "KSEA.FPD");
    if (c.scenery_present) keep_file("KSEA.sc1", scenery);
    if (c.old_planner != nullptr) keep_file("KSEA.FPD", c.old_planner);
    if (c.planner_elsewhere) fs::create_symlink(elsewhere / "KSEA.FPD", path("KSEA.FPD"));
    ASSERT_TRUE(disk_->write_protect()) << std::strerror(errno);

    const ToolResult result = run({"KSEA"});

    EXPECT_EQ(result.exit_status, c.number);
    if (c.scenery_present) {
      std::size_t reports = 0;
      EXPECT_TRUE(IsScreenThenReports(result.output, full.screen, c.message, 1, 1, reports));
    } else {
      EXPECT_TRUE(IsFailureReport(result.output, c.message));
    }
    EXPECT_EQ(file_names(), c.names);
    if (c.planner_elsewhere) {
      EXPECT_EQ(read_file_bytes(elsewhere / "KSEA.FPD"), std::optional<std::string>(""))
          << "made, and no record written before the listing opens";
    }
  }
}

TEST_F(MountedFsTest, NoRoomForANewFile) {
  const std::string scenery = scenery_bytes({.title = "NO ROOM", .section = ndb_records(5)});
  const FullRun full = full_run(scenery);
  // The mounted directory itself takes one of the file system's files.
  struct Case {
    const char* name;
    int files;  // the file system's files, its directory included
    bool scenery_present;
    int number;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"none for the scenery file", 1, false, 67, {}},
      // The planner file is created as the listing is: the same refusal.
      {"none for the planner file", 2, true, 67, {"KSEA.sc1"}},
      {"none for the listing file", 3, true, 67, {"KSEA.FPD", "KSEA.sc1"}},
      {"one for each file", 4, true, 0, {"KSEA.FPD", "KSEA.nav", "KSEA.sc1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (const std::string refusal = mount("size=64k,nr_inodes=" + std::to_string(c.files));
        !refusal.empty()) {
      GTEST_SKIP() << refusal;
    }
    if (c.scenery_present) keep_file("KSEA.sc1", scenery);

    const ToolResult result = run({"KSEA"});

    EXPECT_EQ(result.exit_status, c.number);
    EXPECT_EQ(file_names(), c.names);
    if (!c.scenery_present) {
      EXPECT_TRUE(IsFailureReport(result.output, "Too many files"));
    } else if (c.number != 0) {
      std::size_t reports = 0;
      EXPECT_TRUE(IsScreenThenReports(result.output, full.screen, "Too many files", 1, 1, reports));
      EXPECT_EQ(file_bytes("KSEA.FPD"), "");
    } else {
      EXPECT_EQ(result.output, full.screen);
      EXPECT_EQ(file_bytes("KSEA.nav"), full.listing);
      EXPECT_EQ(file_bytes("KSEA.FPD"), full.planner);
    }
  }
}

// The names of the files of a directory in the order they were closed, as
// the system tells them to a watcher.
class CloseWatch {
 public:
  explicit CloseWatch(const fs::path& directory) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) (void)::inotify_add_watch(fd_, directory.c_str(), IN_CLOSE);
  }
  CloseWatch(const CloseWatch&) = delete;
  CloseWatch& operator=(const CloseWatch&) = delete;
  ~CloseWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] bool watching() const { return fd_ >= 0; }

  // The files closed since the last call, each with " (written)" when it
  // was open for writing.
  [[nodiscard]] std::vector<std::string> closed() const {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) {  // not the directory's own
          names.push_back(std::string(event->name) +
                          ((event->mask & IN_CLOSE_WRITE) != 0 ? " (written)" : ""));
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int fd_;
};

TEST_F(MountedFsTest, FilesAreClosedInTheirOrderOnAFullDisk) {
  // A disk with no room left at all: both outputs fail, and the order of
  // the closes is what the system saw.
  const std::string scenery = scenery_bytes({.title = "CLOSING", .section = ndb_records(5)});
  const FullRun full = full_run(scenery);
  if (const std::string refusal = mount("size=64k"); !refusal.empty()) GTEST_SKIP() << refusal;
  keep_file("KSEA.sc1", scenery);
  disk_->fill("filler");
  ASSERT_EQ(disk_->free_bytes(), 0u);
  const CloseWatch watch(dir());
  ASSERT_TRUE(watch.watching()) << std::strerror(errno);

  const ToolResult result = run({"KSEA"});
  const std::vector<std::string> closed = watch.closed();

  EXPECT_EQ(result.exit_status, 61);
  std::size_t reports = 0;
  EXPECT_TRUE(IsScreenThenReports(result.output, full.screen, "Disk full", 1, 2, reports));
  EXPECT_EQ(file_bytes("KSEA.nav"), "");
  EXPECT_EQ(file_bytes("KSEA.FPD"), "");
  // The header is read through an opening of its own, closed at once; the
  // run's files are closed at its end: the scenery, the listing, the planner.
  const std::vector<std::string> expected{"KSEA.sc1", "KSEA.sc1", "KSEA.nav (written)",
                                          "KSEA.FPD (written)"};
  EXPECT_EQ(closed, expected);
}

}  // namespace
}  // namespace tarnweld::support
