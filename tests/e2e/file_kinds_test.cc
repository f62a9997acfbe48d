// Files that are not regular files, named as the scenery or as an output.
// The scenery file is read at byte offsets: one that cannot be (a FIFO, a
// socket) is refused at its opening, at once, and never waited on; the null
// device reads as an empty file. Outputs are written forwards only, so a
// FIFO with a reader or a device takes them as it takes any stream.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/scenery_builder.h"
#include "support/tmpfs.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

std::string ndb_records(int count) {
  std::string section;
  for (int i = 0; i < count; ++i) {
    section += radio_beacon_record({.kind = static_cast<std::uint8_t>(i % 2 ? kVorKind : 0),
                                    .range = static_cast<std::uint16_t>(10 + i),
                                    .bcd_low = 0x50,
                                    .bcd_high = 0x13});
  }
  return section;
}

void make_fifo(const fs::path& file) {
  ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0) << std::strerror(errno);
}

void make_socket(const fs::path& file) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string where = file.string();
  ASSERT_LT(where.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, where.c_str(), where.size() + 1);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int err = errno;
  ::close(fd);
  ASSERT_EQ(bound, 0) << std::strerror(err);
}

class FileKindsTest : public ToolRunTest {
 protected:
  FileKindsTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  void link_to(std::string_view name, const fs::path& target) const {
    fs::create_symlink(target, path(name));
  }
};

TEST_F(FileKindsTest, SceneryThatCannotBeReadAtOffsetsIsRefusedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& d) { make_fifo(d / "KSEA.sc1"); }},
      {"a FIFO whose name matches ignoring case",
       [](const fs::path& d) { make_fifo(d / "ksea.SC1"); }},
      {"a symbolic link to a FIFO",
       [](const fs::path& d) {
         make_fifo(d / "pipe");
         fs::create_symlink("pipe", d / "KSEA.sc1");
       }},
      {"a socket", [](const fs::path& d) { make_socket(d / "KSEA.sc1"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    c.make(dir());
    const std::vector<std::string> names = file_names();

    // A run that waited on the FIFO would be stopped after its time limit.
    const ToolResult result = run({"KSEA"});

    EXPECT_EQ(result.exit_status, 75);
    // Refused at the first opening, before the screen lines.
    EXPECT_TRUE(IsFailureReport(result.output, "Path/File access error"));
    EXPECT_EQ(file_names(), names) << "no output is created";
  }
}

TEST_F(FileKindsTest, NullDeviceReadsAsAnEmptyScenery) {
  put_file("KSEA.sc1", "");
  const ToolResult empty = run({"KSEA"});
  ASSERT_EQ(empty.exit_status, 0);
  ASSERT_EQ(file_names(), std::vector<std::string>{"KSEA.sc1"});

  clear_dir();
  link_to("KSEA.sc1", "/dev/null");
  const ToolResult linked = run({"ksea"});
  EXPECT_EQ(linked.exit_status, 0);
  EXPECT_EQ(linked.output, empty.output);
  EXPECT_EQ(file_names(), std::vector<std::string>{"KSEA.sc1"});

  // The null device's own node, made here; where the working folder's file
  // system opens no device node (a tmpfs /tmp mounted nodev), made on a
  // memory file system of the test's own.
  clear_dir();
  std::optional<Tmpfs> with_devices;
  if (opens_no_devices(dir())) {
    with_devices.emplace(dir(), "size=64k");
    if (!with_devices->refusal().empty()) {
      GTEST_SKIP() << "the working folder's file system opens no device node (nodev), and "
                   << with_devices->refusal() << ": only the symbolic link to the null device "
                   << "was tried";
    }
  }
  if (::mknod(path("KSEA.sc1").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno)
                 << "): only the symbolic link to the null device was tried";
  }
  const ToolResult node = run({"KSEA"});
  EXPECT_EQ(node.exit_status, 0);
  EXPECT_EQ(node.output, empty.output);
  EXPECT_EQ(file_names(), std::vector<std::string>{"KSEA.sc1"});
}

TEST_F(FileKindsTest, FifoWithAReaderTakesAnOutput) {
  const std::string scenery = scenery_bytes({.title = "FIFO", .section = ndb_records(100)});
  keep_file("KSEA.sc1", scenery);
  const ToolResult full = run({"KSEA"});
  ASSERT_EQ(full.exit_status, 0);
  const std::string full_listing = file_bytes("KSEA.nav");
  const std::string full_planner = file_bytes("KSEA.FPD");
  ASSERT_GT(full_planner.size(), 16384u) << "written in several parts";

  for (const char* output : {"KSEA.nav", "KSEA.FPD"}) {
    SCOPED_TRACE(output);
    fs::remove(path("KSEA.nav"));
    fs::remove(path("KSEA.FPD"));
    make_fifo(path(output));
    FifoReader reader(path(output));

    const ToolResult result = run({"KSEA"});
    const std::string read = reader.finish();

    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, full.output);
    const bool listing = std::string_view(output) == "KSEA.nav";
    EXPECT_EQ(read, listing ? full_listing : full_planner);
    EXPECT_EQ(file_bytes(listing ? "KSEA.FPD" : "KSEA.nav"), listing ? full_planner : full_listing);
  }
}

TEST_F(FileKindsTest, DevicesTakeTheOutputsAsBefore) {
  const std::string scenery = scenery_bytes({.title = "DEVICES", .section = ndb_records(3)});
  keep_file("KSEA.sc1", scenery);
  const ToolResult full = run({"KSEA"});
  ASSERT_EQ(full.exit_status, 0);
  const std::string full_planner = file_bytes("KSEA.FPD");

  // Any number of writers share the null device: one that holds a lock on
  // it keeps no run out.
  clear_dir();
  keep_file("KSEA.sc1", scenery);
  link_to("KSEA.FPD", "/dev/null");
  link_to("ksea.nav", "/dev/null");
  {
    const HeldLock other_writer("/dev/null");
    ASSERT_TRUE(other_writer.locked());
    const ToolResult result = run({"KSEA"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, full.output);
  }

  // A device that refuses the listing's lines: a device's transfer error.
  clear_dir();
  keep_file("KSEA.sc1", scenery);
  link_to("KSEA.nav", "/dev/full");
  const ToolResult result = run({"KSEA"});
  EXPECT_EQ(result.exit_status, 57);
  ASSERT_GE(result.output.size(), full.output.size());
  EXPECT_EQ(result.output.substr(0, full.output.size()), full.output);
  EXPECT_TRUE(IsFailureReport(result.output.substr(full.output.size()), "Device I/O error"));
  EXPECT_EQ(file_bytes("KSEA.FPD"), full_planner);
}

}  // namespace
}  // namespace tarnweld::support
