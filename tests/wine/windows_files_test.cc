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

// A reply read from a standard input a Windows parent gives: a read the
// system refuses (ERROR_ACCESS_DENIED, ERROR_INVALID_FUNCTION) is a device
// error, not the input's end; the end of a pipe whose writer has gone, or
// whose server let it go, is the end; a pipe's message comes byte by byte
// (ERROR_MORE_DATA with each), and a pipe in no-wait mode that is empty for
// now (ERROR_NO_DATA) is waited on.
TEST_F(WindowsFilesTest, AReplyThatCannotBeReadIsADeviceError) {
  const std::string kPrompt = "Scenery to decode (no .SC1 !)";
  if (std::string(TARNWELD_WINE_REPLY_SOURCE).empty()) {
    GTEST_SKIP() << "no MinGW compiler was found to build the program that gives tarnweld.exe its "
                    "standard input";
  }
  const std::string loader = wine_loader_path();
  if (loader.empty()) GTEST_SKIP() << "no Wine loader found to start a Windows parent";
  struct Case {
    const char* name;
    const char* kind;
    std::string text;  // the reply the source holds, or the write-only file's name
    int exit_status;
  };
  const Case cases[] = {
      {"a folder", "folder", "", kDeviceIoError},
      {"a file open for writing only", "write-only", "reply.txt", kDeviceIoError},
      {"a pipe's writing end", "pipe-write-end", "", kDeviceIoError},
      {"a pipe holding the reply, its writer gone", "pipe", "KSEA\r\n", 0},
      {"an empty pipe, its writer gone", "pipe", "", kInputPastEndOfFile},
      {"a message pipe holding the reply", "message-pipe", "KSEA\r\n", 0},
      {"a no-wait pipe the reply comes to later", "no-wait-pipe", "KSEA\r\n", 0},
      {"a pipe its server let go", "let-go-pipe", "", kInputPastEndOfFile},
  };
  const std::string scenery =
      scenery_bytes({.title = "REPLIED", .section = radio_beacon_record({.range = 1})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery);
    std::vector<std::string> files = {"KSEA.sc1"};
    if (std::string_view(c.kind) == "write-only") {
      // The file holds a reply that names the scenery: the handle, not the
      // bytes, keeps it from being read.
      keep_file(c.text, "KSEA\r\n");
      files.push_back(c.text);
    }

    const ToolResult result = run_program_in(
        loader, dir(), {TARNWELD_WINE_REPLY_SOURCE, c.kind, windows_path_of_tool(), c.text});

    EXPECT_EQ(result.exit_status, c.exit_status) << result.output << result.errors;
    ASSERT_EQ(result.output.substr(0, kPrompt.size()), kPrompt) << result.output;
    const std::string after_prompt = result.output.substr(kPrompt.size());
    if (c.exit_status == 0) {
      EXPECT_NE(after_prompt.find("List of navaids from KSEA.sc1"), std::string::npos)
          << after_prompt;
      EXPECT_EQ(file_bytes("KSEA.FPD").size(), 300u);
      files = {"KSEA.FPD", "KSEA.nav", "KSEA.sc1"};
    } else {
      EXPECT_TRUE(IsFailureReport(after_prompt, c.exit_status == kDeviceIoError
                                                    ? "Device I/O error"
                                                    : "Input past end of file"));
    }
    EXPECT_EQ(file_names(), files);
  }
}

// The working directory's Windows name under Wine, whose drive Z: is the
// POSIX root: "Z:\\tmp\\...".
std::string windows_path(const fs::path& posix) {
  std::string name = "Z:" + posix.string();
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// Names in Windows's own forms: `\\?\` (which the system hands on as it
// stands: the run resolves `/`, `.` and `..` itself, and the case look-up
// holds on the upper-cased name) and `\\.\`, checked for bad names as any
// other; and names longer than MAX_PATH, reached through the `\\?\` form.
TEST_F(WindowsFilesTest, PrefixedAndLongNamesAreTaken) {
  const std::string here = windows_path(dir());
  // Six folders of 50 letters: a full name of more than 300 characters.
  std::string deep;
  for (int i = 0; i < 6; ++i) deep += std::string(50, 'd') + "\\";
  struct Case {
    const char* name;
    std::string base_name;
    std::string folder;  // where the scenery lies, below the working directory
    int exit_status;
    const char* message;  // the failure's, or nullptr
  };
  const Case cases[] = {
      {"\\\\?\\ and a drive", "\\\\?\\" + here + "\\ksea", "", 0, nullptr},
      {"\\\\.\\ and a drive", "\\\\.\\" + here + "\\ksea", "", 0, nullptr},
      {"\\\\?\\ with .. and .", "\\\\?\\" + here + "\\sub\\..\\.\\ksea", "", 0, nullptr},
      {"\\\\?\\ with a slash", "\\\\?\\" + here + "/sub/../ksea", "", 0, nullptr},
      {"\\\\?\\ with .. past the drive's root", "\\\\?\\Z:\\..\\..\\" + here.substr(3) + "\\ksea",
       "", 0, nullptr},
      {"\\\\?\\ and a drive no drive has", "\\\\?\\q:\\ksea", "", 76, "Path not found"},
      {"\\\\?\\ and a wildcard", "\\\\?\\" + here + "\\k?ea", "", 64, "Bad file name"},
      {"\\\\.\\ and a stream's colon", "\\\\.\\" + here + "\\ks:ea", "", 64, "Bad file name"},
      {"a long full name", here + "\\" + deep + "ksea", deep, 0, nullptr},
      {"a long relative name with ..", deep + "sub\\..\\ksea", deep, 0, nullptr},
      {"a long name in the \\\\?\\ form", "\\\\?\\" + here + "\\" + deep + "ksea", deep, 0,
       nullptr},
      {"a long name in the \\\\.\\ form with ..", "\\\\.\\" + here + "\\" + deep + "sub\\..\\ksea",
       deep, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    std::string folder = c.folder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    fs::create_directories(path(folder + "sub"));
    put_file(folder + "KSEA.sc1", two_beacon_scenery());

    const ToolResult result = run({c.base_name});

    EXPECT_EQ(result.exit_status, c.exit_status) << result.output;
    if (c.message != nullptr) {
      EXPECT_TRUE(IsFailureReport(result.output, c.message)) << result.output;
      EXPECT_FALSE(has_file(folder + "KSEA.FPD"));
    } else {
      EXPECT_EQ(file_bytes(folder + "KSEA.FPD").size(), 600u) << "two planner records";
      EXPECT_NE(file_bytes(folder + "KSEA.nav").find("NDB"), std::string::npos);
    }
  }
}

// The executable declares long-path awareness in its application manifest,
// so that where the system's long-path setting is on, the system itself
// takes names longer than MAX_PATH.
TEST_F(WindowsFilesTest, TheManifestDeclaresLongPathAwareness) {
  if (std::string(TARNWELD_WINE_MANIFEST_OF).empty()) {
    GTEST_SKIP() << "no MinGW compiler was found to build the program that reads a manifest";
  }
  const std::string loader = wine_loader_path();
  if (loader.empty()) GTEST_SKIP() << "no Wine loader found to start a second program";

  const ToolResult result = run_program_in(
      loader, dir(), {TARNWELD_WINE_MANIFEST_OF, std::getenv("TARNWELD_WINDOWS_EXE")});

  ASSERT_EQ(result.exit_status, 0) << result.errors;
  const std::string& manifest = result.output;
  const std::size_t settings = manifest.find("<windowsSettings>");
  const std::size_t aware = manifest.find(
      "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
      "</longPathAware>");
  ASSERT_NE(settings, std::string::npos) << manifest;
  ASSERT_NE(aware, std::string::npos) << manifest;
  EXPECT_LT(settings, aware);
  EXPECT_LT(aware, manifest.find("</windowsSettings>"));
}

// A pipe named as the scenery (`\\.\pipe\...`) is refused at once with 75,
// before the screen lines, as a FIFO is: the run never waits on it.
TEST_F(WindowsFilesTest, APipeAsTheSceneryIsRefusedAtOnce) {
  if (std::string(TARNWELD_WINE_PIPE_SERVER).empty()) {
    GTEST_SKIP() << "no MinGW compiler was found to build the program that serves a pipe";
  }
  const std::string loader = wine_loader_path();
  if (loader.empty()) GTEST_SKIP() << "no Wine loader found to start a second program";
  // The pipe's server writes nothing; a run that read the pipe would wait.
  PtyRun server(loader, dir(), {TARNWELD_WINE_PIPE_SERVER, "TARNWELD-TEST.sc1", "copy", "release"},
                PtyOptions{.streams = PtyStreams::kInputOnly});
  ASSERT_TRUE(server.wait_for_redirected_output("ready", std::chrono::seconds(60)))
      << server.errors();

  const ToolResult result = run({"\\\\.\\pipe\\tarnweld-test"});

  EXPECT_EQ(result.exit_status, 75) << result.output;
  EXPECT_TRUE(IsFailureReport(result.output, "Path/File access error")) << result.output;
  EXPECT_EQ(file_names(), std::vector<std::string>{}) << "nothing was made";
}

// A part of a name is taken up to 255 bytes of its UTF-8, as Linux file
// systems take it, and refused beyond with 64 before any file is made,
// whether the part is the file's own or a folder's, and however many UTF-16
// units (which Windows counts) its characters are.
TEST_F(WindowsFilesTest, NamePartsAreTakenUpTo255Bytes) {
  const std::string e_acute = "\xc3\xa9";
  std::string wide_part;  // 127 e acutes: 254 bytes, 127 UTF-16 units
  for (int i = 0; i < 127; ++i) wide_part += e_acute;
  struct Case {
    const char* name;
    std::string folder;  // made before the run; empty: none
    std::string base_name;
    int exit_status;
    std::string scenery;  // the file the run makes; empty: none
  };
  const Case cases[] = {
      {"a file's part of 255 bytes", "", std::string(251, 'A'), 0, std::string(251, 'A') + ".sc1"},
      {"a file's part of 256 bytes", "", std::string(252, 'A'), 64, ""},
      // 127 characters of two bytes and ".sc1": 258 bytes in 131 UTF-16 units.
      {"a file's part of two-byte characters over 255 bytes", "", wide_part, 64, ""},
      {"a folder's part of 255 bytes", std::string(255, 'D'), std::string(255, 'D') + "\\KSEA", 0,
       std::string(255, 'D') + "/KSEA.sc1"},
      {"a folder's part of 256 bytes", std::string(256, 'D'), std::string(256, 'D') + "\\KSEA", 64,
       ""},
      {"a folder's part of 254 bytes in 127 characters", wide_part, wide_part + "/KSEA", 0,
       wide_part + "/KSEA.sc1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    std::error_code ignored;
    // A folder of 256 bytes cannot be made here: the run's refusal is then
    // its own check, as it must be (Wine would report a missing path).
    if (!c.folder.empty()) fs::create_directory(path(c.folder), ignored);

    const ToolResult result = run({c.base_name});

    EXPECT_EQ(result.exit_status, c.exit_status) << result.output;
    if (c.exit_status == 64) {
      EXPECT_TRUE(IsFailureReport(result.output, "Bad file name"));
      EXPECT_EQ(result.output.find("List of navaids"), std::string::npos) << "before the screen";
    } else {
      EXPECT_TRUE(fs::exists(path(c.scenery))) << "the scenery was made";
    }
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

// A disk with no room for a new output: no free entry in its folder, or no
// free byte for what the system keeps of a new file. The output that cannot
// be made gives 67, as the Linux build gives where no new file can be made;
// one entry more and the run completes.
TEST_F(WindowsFilesTest, NoRoomForANewOutputGivesTooManyFiles) {
  const std::string scenery = two_beacon_scenery();
  struct Case {
    const char* name;
    std::string options;  // the tmpfs's; its folder takes one of its entries
    bool filled;          // no byte left before the run
    int exit_status;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"no entry for the planner file", "size=64k,nr_inodes=2", false, 67, {"KSEA.sc1"}},
      {"no entry for the listing file",
       "size=64k,nr_inodes=3",
       false,
       67,
       {"KSEA.FPD", "KSEA.sc1"}},
      {"one entry for each file",
       "size=64k,nr_inodes=4",
       false,
       0,
       {"KSEA.FPD", "KSEA.nav", "KSEA.sc1"}},
      // Wine leaves the file it could not finish making, empty; the planner
      // file, opened before it, is left created and empty too.
      {"no byte for a new file",
       "size=64k",
       true,
       67,
       {"KSEA.FPD", "KSEA.nav", "KSEA.sc1", "fill"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    if (::mount("tmpfs", dir().c_str(), "tmpfs", 0, c.options.c_str()) != 0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                   << "): that needs root";
    }
    put_file("KSEA.sc1", scenery);
    if (c.filled) {
      const int fd = ::open(path("fill").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
      const std::string block(4096, 'x');
      while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
      }
      if (fd >= 0) ::close(fd);
    }

    const ToolResult result = run({"KSEA"});

    EXPECT_EQ(result.exit_status, c.exit_status) << result.output;
    if (c.exit_status != 0) {
      // The report follows the screen lines.
      const std::size_t report = result.output.rfind("\r\n", result.output.size() - 3);
      ASSERT_NE(report, std::string::npos) << result.output;
      EXPECT_TRUE(IsFailureReport(result.output.substr(report), "Too many files")) << result.output;
    }
    EXPECT_EQ(file_names(), c.files);
    if (c.exit_status != 0) {
      EXPECT_EQ(file_bytes("KSEA.FPD"), "") << "no planner record";
    }
    ::umount2(dir().c_str(), MNT_DETACH);
  }
}

}  // namespace
}  // namespace tarnweld::support
