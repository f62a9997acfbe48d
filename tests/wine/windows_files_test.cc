// The Windows build's files under Wine, where they differ from POSIX: names
// Windows gives no file, the command line in UTF-16, character devices as
// the scenery, an output that is the scenery file itself, a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run/run_sequence.h"
#include "support/pty_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

class WindowsFilesTest : public ToolRunTest {
 protected:
  WindowsFilesTest() : ToolRunTest(TARNWELD_WINE_RUNNER) {}

  void SetUp() override {
    const char* exe = std::getenv("TARNWELD_WINDOWS_EXE");
    if (exe == nullptr || *exe == '\0') {
      GTEST_SKIP() << "TARNWELD_WINDOWS_EXE names no Windows build to run under Wine";
    }
    // Wine takes its ANSI code page from the locale: Western European (1252)
    // under this one, whatever the machine's.
    ::setenv("LC_ALL", "C.UTF-8", 1);
  }
};

// A scenery of 1,450 NDB and VOR records, the largest section read: a
// planner file of 435,000 bytes.
std::string large_scenery() {
  std::string section;
  for (int i = 0; i < 1450; ++i) {
    section += radio_beacon_record({.kind = static_cast<std::uint8_t>(i % 2 ? 29 : 0),
                                    .range = static_cast<std::uint16_t>(i),
                                    .bcd_low = 0x50,
                                    .bcd_high = 0x13,
                                    .east_word = static_cast<std::uint16_t>(10 * i)});
  }
  return scenery_bytes({.title = "LARGE", .section = section});
}

TEST_F(WindowsFilesTest, NamesWindowsGivesNoFileAreRefusedBeforeAnyFileIsMade) {
  struct Case {
    std::string name;
    int exit_status;
    const char* message;  // nullptr: a normal run
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"ab:c", 64, "Bad file name", {}},
      {"ksea:", 64, "Bad file name", {}},
      {":ksea", 64, "Bad file name", {}},
      {"k:s:ea", 64, "Bad file name", {}},
      {"q:ksea", 76, "Path not found", {}},
      // Behind the letter of a drive that exists, a colon names the drive:
      // Z: holds the working directory under Wine.
      {"z:ksea", 0, nullptr, {"KSEA.sc1"}},
      // A character the ANSI code page lacks is not replaced by a look-alike
      // (KSEI); one it holds is taken.
      {"kse\xc4\xb1", 64, "Bad file name", {}},
      {"ks\xc3\xa9"
       "a",
       0,
       nullptr,
       {"KS\xc3\xa9"
        "A.sc1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEI.sc1", "");  // the look-alike's scenery, which must stay as it is

    const ToolResult result = run({c.name});

    EXPECT_EQ(result.exit_status, c.exit_status) << result.output;
    if (c.message != nullptr) {
      EXPECT_TRUE(IsFailureReport(result.output, c.message));
    }
    std::vector<std::string> expected = c.files;
    expected.push_back("KSEI.sc1");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(file_names(), expected);
  }
}

// Why this user cannot open the serial port Wine makes COM1 of, as the tool
// opens a scenery (for reading), or nothing when it can. Wine refuses a
// port it cannot open with 75 before the tool reads anything; on Debian the
// ports belong to root and the dialout group.
std::string serial_port_refusal(const char* port) {
  const int fd = ::open(port, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return std::string("the serial port ") + port +
           " that Wine makes COM1 of cannot be opened by this user (" + std::strerror(errno) + ")";
  }
  ::close(fd);
  return {};
}

TEST_F(WindowsFilesTest, CharacterDevicesAsTheScenery) {
  // Wine makes COM1 (and AUX, the same port) of the machine's first serial
  // port.
  if (const std::string refusal = serial_port_refusal("/dev/ttyS0"); !refusal.empty()) {
    GTEST_SKIP() << refusal;
  }
  struct Case {
    const char* name;
    int exit_status;
  };
  // A serial port gives no bytes at offsets: it fails at its first read,
  // without waiting for bytes that may never come.
  const Case cases[] = {{"aux", 57}, {"com1", 57}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult result = run({c.name});
    EXPECT_EQ(result.exit_status, c.exit_status) << "-1: it waited on the device";
    EXPECT_TRUE(IsFailureReport(result.output, "Device I/O error"));
    EXPECT_EQ(file_names(), std::vector<std::string>{});
  }
}

TEST_F(WindowsFilesTest, TheNullDeviceReadsAsAnEmptyFile) {
  const ToolResult result = run({"nul"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, "List of navaids from NUL.sc1 ( 0 Bytes)\r\n>>> " +
                               std::string(30, '\0') + "\r\n\r\n" + std::string(kCreditLine) +
                               "\r\n");
  EXPECT_EQ(file_names(), std::vector<std::string>{}) << "the outputs went to the null device";
}

TEST_F(WindowsFilesTest, AnOutputThatIsTheSceneryFileIsRefused) {
  const std::string scenery = large_scenery();
  struct Case {
    const char* name;
    const char* output;  // the output made another name of the scenery file
    bool symbolic;
  };
  const Case cases[] = {{"the listing a hard link", "KSEA.nav", false},
                        {"the planner a symbolic link", "KSEA.FPD", true},
                        {"the listing a symbolic link", "ksea.NAV", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery);
    if (c.symbolic) {
      fs::create_symlink("KSEA.sc1", path(c.output));
    } else {
      fs::create_hard_link(path("KSEA.sc1"), path(c.output));
    }

    const ToolResult result = run({"ksea"});

    EXPECT_EQ(result.exit_status, 75);
    const std::size_t report = result.output.rfind("\r\nPath/File access error");
    ASSERT_NE(report, std::string::npos) << result.output;
    EXPECT_TRUE(IsFailureReport(result.output.substr(report), "Path/File access error"));
    expect_kept_files_unchanged();
  }
}

// Wine's own program loader, to start a Windows program of Wine's.
std::string wine_loader() {
  for (const char* candidate : {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/bin/wine"}) {
    if (fs::exists(candidate)) return candidate;
  }
  return {};
}

TEST_F(WindowsFilesTest, AnOutputAnotherProgramWritesIsLeftAsItIs) {
  const std::string loader = wine_loader();
  if (loader.empty()) GTEST_SKIP() << "no Wine loader found to start a second program";
  const std::string scenery = large_scenery();
  keep_file("KSEA.sc1", scenery);
  put_file("KSEA.FPD", "another run's records");
  // Wine's command interpreter holds the planner file open for writing
  // while it waits for a line of input from its terminal, which never comes.
  PtyRun holder(loader, dir(), {"cmd", "/c", "set /p line= >> KSEA.FPD"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (file_bytes("KSEA.FPD") == "another run's records" &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The interpreter has opened it: its prompt, a blank, was appended.
  const std::string held = file_bytes("KSEA.FPD");
  ASSERT_NE(held, "another run's records") << "the command interpreter did not start";

  const ToolResult result = run({"ksea"});

  EXPECT_EQ(result.exit_status, 70);
  const std::size_t report = result.output.rfind("\r\nPermission denied");
  ASSERT_NE(report, std::string::npos) << result.output;
  EXPECT_TRUE(IsFailureReport(result.output.substr(report), "Permission denied"));
  EXPECT_EQ(file_bytes("KSEA.FPD"), held) << "the other program's file was changed";
}

class WindowsFullDiskTest : public WindowsFilesTest {
 protected:
  void SetUp() override {
    WindowsFilesTest::SetUp();
    if (IsSkipped()) return;
    if (::mount("tmpfs", dir().c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                   << "): that needs root";
    }
    mounted_ = true;
  }

  void TearDown() override {
    WindowsFilesTest::TearDown();
    if (mounted_) ::umount2(dir().c_str(), MNT_DETACH);
  }

 private:
  bool mounted_ = false;
};

TEST_F(WindowsFullDiskTest, AFullDiskGivesDiskFull) {
  const std::string scenery = large_scenery();
  keep_file("KSEA.sc1", scenery);

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 61);
  const std::size_t report = result.output.find("\r\nDisk full");
  ASSERT_NE(report, std::string::npos) << result.output;
  EXPECT_TRUE(IsFailureReport(
      result.output.substr(report, result.output.find("\r\n", report + 2) + 2 - report),
      "Disk full"));
  // The planner took what the disk had room for, short of a full run's.
  const std::string planner = file_bytes("KSEA.FPD");
  EXPECT_GT(planner.size(), 0u);
  EXPECT_LT(planner.size(), 1450u * 300u);
}

}  // namespace
}  // namespace tarnweld::support
