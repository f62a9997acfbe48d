// The Windows build's files under Wine, where they differ from POSIX: names
// Windows gives no file, names in UTF-16 (from the command line, to the
// files), character devices as the scenery, an output that is the scenery
// file itself or held by another program, a missing standard output, a full
// disk.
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
#include "wine_programs.h"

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
    // Wine's own messages stay out of what the programs it starts write.
    ::setenv("WINEDEBUG", "-all", 1);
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
      // A character the ANSI code page lacks (a dotless i) is taken as it
      // is, never as a look-alike (KSEI); one it holds is taken too.
      {"kse\xc4\xb1", 0, nullptr, {"KSE\xc4\xb1.sc1"}},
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

// A small scenery of two NDB records and a VOR, whose planner records hold
// the base name.
std::string two_beacon_scenery() {
  return scenery_bytes({.title = "NAMES",
                        .section = radio_beacon_record({.range = 25, .east_word = 7}) +
                                   radio_beacon_record({.kind = kVorKind, .north_word = 9})});
}

// The Windows build's run on names that the ANSI code page does not hold, or
// only some of, against the Linux build's on the same files: the same screen,
// the same outputs by the same names, the same bytes in them.
TEST_F(WindowsFilesTest, NamesAreTheirCharactersAsOnLinux) {
  struct Case {
    const char* name;
    std::string argument;
    std::string scenery_file;  // on the disk, named in UTF-8
    std::string planner_file;
    std::string name_field;  // the planner records' 8 bytes of the base name
  };
  // The command line's name is upper-cased a to z only.
  const Case cases[] = {
      {"an e acute, which the code page holds", "Caf\xc3\xa9", "Caf\xc3\xa9.sc1", "CAF\xc3\xa9.FPD",
       "CAF\xc3\xa9   "},
      {"a Greek omega, which it does not", "\xce\xa9mega", "\xce\xa9MEGA.sc1", "\xce\xa9MEGA.FPD",
       "\xce\xa9MEGA  "},
      {"a character beyond U+FFFF", "k\xf0\x9f\x98\x80", "K\xf0\x9f\x98\x80.sc1",
       "K\xf0\x9f\x98\x80.FPD", "K\xf0\x9f\x98\x80   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    put_file(c.scenery_file, two_beacon_scenery());
    const ToolResult linux_run = run_program_in(TARNWELD_EXECUTABLE, dir(), {c.argument});
    ASSERT_EQ(linux_run.exit_status, 0) << linux_run.output;
    const std::vector<std::string> linux_names = file_names();
    std::vector<std::string> linux_files;
    for (const std::string& name : linux_names) linux_files.push_back(file_bytes(name));
    clear_dir();
    put_file(c.scenery_file, two_beacon_scenery());

    const ToolResult result = run({c.argument});

    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output, linux_run.output);
    ASSERT_EQ(file_names(), linux_names);
    for (std::size_t i = 0; i < linux_names.size(); ++i) {
      EXPECT_EQ(file_bytes(linux_names[i]), linux_files[i]) << linux_names[i];
    }
    const std::string planner = file_bytes(c.planner_file);
    ASSERT_EQ(planner.size(), 600u);
    EXPECT_EQ(planner.substr(28, 8), c.name_field);
    EXPECT_EQ(planner.substr(300 + 28, 8), c.name_field);
  }
}

// A command line that no POSIX argument can carry, given to tarnweld.exe by
// a Windows parent: UTF-16 units are the command line's characters, and an
// unpaired surrogate, which has no UTF-8 form, names no file.
TEST_F(WindowsFilesTest, CommandLineUnitsAreItsCharacters) {
  if (std::string(TARNWELD_WINE_START_PROCESS).empty()) {
    GTEST_SKIP() << "no MinGW compiler was found to build the program that starts tarnweld.exe";
  }
  const std::string loader = wine_loader_path();
  if (loader.empty()) GTEST_SKIP() << "no Wine loader found to start a Windows parent";
  struct Case {
    const char* name;
    std::string tail;  // \uXXXX a UTF-16 unit
    int exit_status;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"a surrogate pair", "a\\uD83D\\uDE00", 0, {"A\xf0\x9f\x98\x80.sc1"}},
      {"a high surrogate alone", "a\\uD800b", 64, {}},
      {"a high surrogate at the end", "ab\\uDBFF", 64, {}},
      {"a low surrogate alone", "\\uDC00ab", 64, {}},
      {"a pair in the wrong order", "a\\uDE00\\uD83D", 64, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const ToolResult result = run_program_in(
        loader, dir(), {TARNWELD_WINE_START_PROCESS, "inherit", windows_path_of_tool(), c.tail});

    EXPECT_EQ(result.exit_status, c.exit_status) << result.output << result.errors;
    if (c.exit_status == kBadFileName) {
      EXPECT_TRUE(IsFailureReport(result.output, "Bad file name"));
    }
    EXPECT_EQ(file_names(), c.files);
  }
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

TEST_F(WindowsFilesTest, AnOutputAnotherProgramWritesIsLeftAsItIs) {
  const std::string loader = wine_loader_path();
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

// Another program holds an output open, as its opening says: a writer, with
// whatever sharing, keeps the run from it (70, the file as it was); a
// reader does not.
TEST_F(WindowsFilesTest, AnOutputAnotherProgramHoldsOpen) {
  if (std::string(TARNWELD_WINE_OUTPUT_HOLDER).empty()) {
    GTEST_SKIP() << "no MinGW compiler was found to build the program that holds a file";
  }
  const std::string loader = wine_loader_path();
  if (loader.empty()) GTEST_SKIP() << "no Wine loader found to start a second program";
  struct Case {
    const char* name;
    const char* held;  // the output held
    const char* how;   // the holder's opening
    int exit_status;
  };
  const Case cases[] = {
      {"the planner written, writes shared", "KSEA.FPD", "write-share-all", 70},
      {"the planner written, reads shared", "KSEA.FPD", "write-share-read", 70},
      {"the planner written, nothing shared", "KSEA.FPD", "write", 70},
      {"the listing written, writes shared", "KSEA.nav", "write-share-all", 70},
      {"the planner read, everything shared", "KSEA.FPD", "read-share-all", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", two_beacon_scenery());
    const std::string before = "another program's bytes";
    put_file(c.held, before);
    // The holder's output says when it holds the file; it lets go when the
    // file "release" is made.
    PtyRun holder(loader, dir(), {TARNWELD_WINE_OUTPUT_HOLDER, c.held, c.how, "release"},
                  PtyOptions{.streams = PtyStreams::kInputOnly});
    ASSERT_TRUE(holder.wait_for_redirected_output("held", std::chrono::seconds(60)))
        << holder.errors();

    const ToolResult result = run({"ksea"});

    EXPECT_EQ(result.exit_status, c.exit_status) << result.output;
    if (c.exit_status == kPermissionDenied) {
      const std::size_t report = result.output.rfind("\r\nPermission denied");
      ASSERT_NE(report, std::string::npos) << result.output;
      EXPECT_TRUE(IsFailureReport(result.output.substr(report), "Permission denied"));
      EXPECT_EQ(file_bytes(c.held), before) << "the other program's file was changed";
    } else {
      EXPECT_EQ(file_bytes("KSEA.FPD").size(), 600u) << "a reader keeps no one from writing";
    }
    put_file("release", "");
    EXPECT_TRUE(holder.wait_for_exit(std::chrono::seconds(60)));
  }
}

// A program holding one output open for writing (a spreadsheet holding last
// run's table, sharing reads only) refuses the run that output before any
// other output is emptied: each keeps the previous run's bytes.
TEST_F(WindowsFilesTest, AnOutputHeldOpenLeavesEveryOutputAsItWas) {
  if (std::string(TARNWELD_WINE_OUTPUT_HOLDER).empty()) {
    GTEST_SKIP() << "no MinGW compiler was found to build the program that holds a file";
  }
  const std::string loader = wine_loader_path();
  if (loader.empty()) GTEST_SKIP() << "no Wine loader found to start a second program";
  const std::vector<std::string> arguments = {"--csv", "--map", "ksea"};
  const std::vector<std::string> outputs = {"KSEA.FPD", "KSEA.nav", "KSEA.csv", "KSEA.svg"};
  keep_file("KSEA.sc1", two_beacon_scenery());
  ASSERT_EQ(run(arguments).exit_status, 0);
  std::vector<std::string> previous;
  for (const std::string& name : outputs) {
    previous.push_back(file_bytes(name));
    ASSERT_FALSE(previous.back().empty()) << name;
  }
  for (const std::string& held : outputs) {
    SCOPED_TRACE(held);
    clear_dir();
    keep_file("KSEA.sc1", two_beacon_scenery());
    for (std::size_t i = 0; i < outputs.size(); ++i) put_file(outputs[i], previous[i]);
    PtyRun holder(loader, dir(), {TARNWELD_WINE_OUTPUT_HOLDER, held, "write-share-read", "release"},
                  PtyOptions{.streams = PtyStreams::kInputOnly});
    ASSERT_TRUE(holder.wait_for_redirected_output("held", std::chrono::seconds(60)))
        << holder.errors();

    const ToolResult result = run(arguments);

    EXPECT_EQ(result.exit_status, kPermissionDenied) << result.output;
    const std::size_t report = result.output.rfind("\r\nPermission denied");
    ASSERT_NE(report, std::string::npos) << result.output;
    EXPECT_TRUE(IsFailureReport(result.output.substr(report), "Permission denied"));
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      EXPECT_EQ(file_bytes(outputs[i]), previous[i]) << outputs[i];
    }
    put_file("release", "");
    EXPECT_TRUE(holder.wait_for_exit(std::chrono::seconds(60)));
  }
}

// A run whose standard output is missing: the planner holds its records and
// nothing else, whatever number the system gives to the files the run opens.
TEST_F(WindowsFilesTest, AMissingStandardOutputIsTheNullDevice) {
  const std::string loader = wine_loader_path();
  if (loader.empty()) GTEST_SKIP() << "no Wine loader found to start a Windows parent";
  const std::string starter = TARNWELD_WINE_START_PROCESS;
  struct Case {
    const char* name;
    std::vector<std::string> command;
  };
  const Case cases[] = {
      // Wine itself fails to start a program with descriptors 0 and 1 both
      // closed; with 1 alone closed, Wine's loader holds the working
      // directory there, and the standard output is that, which takes no
      // write.
      {"POSIX descriptor 1 closed", {"/bin/sh", "-c", "exec \"$0\" a >&-", TARNWELD_WINE_RUNNER}},
      {"no standard output handle", {loader, starter, "none", windows_path_of_tool(), "a"}},
      {"INVALID_HANDLE_VALUE", {loader, starter, "invalid", windows_path_of_tool(), "a"}},
  };
  // Two NDB records, then one cut short: the run fails at the third.
  const std::string scenery = scenery_bytes({.section = radio_beacon_record({.range = 1}) +
                                                        radio_beacon_record({.range = 2}) +
                                                        radio_beacon_record({}).substr(0, 12)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.command[1] == starter && starter.empty()) {
      GTEST_SKIP() << "no MinGW compiler was found to build the program that starts tarnweld.exe";
    }
    clear_dir();
    keep_file("A.sc1", scenery);

    const std::vector<std::string> arguments(c.command.begin() + 1, c.command.end());
    const ToolResult result = run_program_in(c.command[0], dir(), arguments);

    EXPECT_EQ(result.exit_status, kIllegalFunctionCall) << result.output << result.errors;
    EXPECT_EQ(file_bytes("A.FPD").size(), 600u) << "two records and nothing else";
    EXPECT_EQ(file_bytes("A.nav").find("Illegal function call"), std::string::npos);
  }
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
