// Running a built program as a user would: in a working directory of its
// own, with arguments, with its standard input read from given bytes and its
// standard output captured, so that both are redirected.
//
//   class ListingTest : public ToolRunTest {
//    protected:
//     ListingTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
//   };
//   TEST_F(ListingTest, ...) {
//     keep_file("KSEA.sc1", scenery_bytes(scenery));  // checked unchanged at the end
//     const ToolResult result = run({"KSEA"});
//     EXPECT_EQ(result.exit_status, 0);
//     EXPECT_EQ(file_bytes("KSEA.FPD").size(), 300u);
//   }
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/pty_run.h"

namespace tarnweld::support {

struct ToolResult {
  // The exit code after a normal exit; 128 + the signal's number when a
  // signal ended the program; -1 when it had to be stopped for taking too long.
  int exit_status = -1;
  std::string output;  // everything written to the standard output
  std::string errors;  // everything written to the standard error
};

// Runs `executable` with `arguments` in `working_dir`, its standard input
// read from a file holding `input`. No shell is involved: every argument
// reaches the program as it is.
[[nodiscard]] ToolResult run_program_in(const std::filesystem::path& executable,
                                        const std::filesystem::path& working_dir,
                                        const std::vector<std::string>& arguments,
                                        std::string_view input = {});

// Holds runs back at their start, before their programs begin, until it lets
// them all go at once: for runs that are to meet each other.
class StartGate {
 public:
  StartGate();
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;
  ~StartGate();

  // Waits until `runs` runs are held; false when they have not come within
  // the time a run may take.
  [[nodiscard]] bool wait_until_held(int runs);
  // Lets every held run go. The gate is open from then on.
  void release();

  // In a run's child, between its fork and its program: says it is held,
  // then waits until released. Makes only calls a child of a threaded
  // process may make.
  void hold() const;

 private:
  int held_[2];      // a byte from each run held
  int released_[2];  // its end of file lets them go
};

// How the program's process is set up, beyond its arguments.
struct RunOptions {
  std::string_view input = {};           // the standard input's bytes
  std::vector<int> closed_streams = {};  // of the descriptors 0, 1, 2: left closed
  std::vector<ResourceLimit> limits = {};
  std::vector<EnvironmentVariable> environment = {};  // set over the inherited
  // The address space laid out alike in every run (no randomization), so
  // that a run under a memory limit ends the same way each time, where the
  // system lets the layout be fixed.
  bool fixed_layout = false;
  const StartGate* gate = nullptr;  // the program starts when the gate lets it go
  // The user and group the program runs as (for a run by root as another
  // user); unset, the test's own. That user must be able to reach the
  // program: `ToolRunTest::run` hands it a copy of its own.
  std::optional<std::pair<uid_t, gid_t>> user = std::nullopt;
  // The program held to the files' permission bits, root too: it starts
  // having given up the rights to pass them over (give_up_permission_override).
  bool bound_by_permissions = false;
};

// Gives up, for this process and every program it starts, the rights to
// read, write and search files past their permission bits, which root has;
// true when none of them is left (also when the process never had them),
// false when the system keeps them (root without the right to give rights up).
[[nodiscard]] bool give_up_permission_override();
// Why `user` cannot search `folder` (and so every folder on the way to it),
// or nothing when it can: a test that runs the program as another user in
// `folder` skips with this.
[[nodiscard]] std::optional<std::string> unreachable_for(std::pair<uid_t, gid_t> user,
                                                         const std::filesystem::path& folder);

// As above, with the process set up as `options` say. A closed standard
// output or error gives nothing in `output` or `errors`.
[[nodiscard]] ToolResult run_program_in(const std::filesystem::path& executable,
                                        const std::filesystem::path& working_dir,
                                        const std::vector<std::string>& arguments,
                                        const RunOptions& options);

// The bytes of a file; nothing when it does not exist.
[[nodiscard]] std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

// The lines of a text whose lines end with CR LF, without their line ends.
// A last line without its line end is kept as it is.
[[nodiscard]] std::vector<std::string> crlf_lines(std::string_view text);

// How often `part` stands in `text`, overlaps counted. Precondition: `part`
// is not empty.
[[nodiscard]] std::size_t occurrences(std::string_view text, std::string_view part);

// A relative path of 255 bytes, the longest reply, that names the short file
// "abc": "./" again and again, then "abc". Each byte of a reply kept or
// dropped shows in the name of the scenery file a run creates.
[[nodiscard]] std::string longest_reply_path();

// Whether `text` is exactly the failure report of `message`:
// "\r\n<message> in line No line number in module TARNWELD at address
// XXXX:XXXX\r\n", X an upper-case hexadecimal digit.
[[nodiscard]] ::testing::AssertionResult IsFailureReport(std::string_view text,
                                                         std::string_view message);

// Reads everything written into a FIFO, from a thread of its own, until its
// writers have gone: the reader a run's output can be handed to.
class FifoReader {
 public:
  explicit FifoReader(std::filesystem::path fifo);
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader();

  // What was read. A reader still waiting for its first writer (the run
  // never opened the FIFO) is let go by a writer that writes nothing.
  std::string finish();

 private:
  std::filesystem::path fifo_;
  std::string bytes_;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

// Holds an exclusive lock (flock) on a file while it lives, as another run
// writing into that file would.
class HeldLock {
 public:
  explicit HeldLock(const std::filesystem::path& file);
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock();

  // Whether the lock was had: false when another holds it.
  [[nodiscard]] bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

// A fresh, empty working directory for each test, removed after it.
class ToolRunTest : public ::testing::Test {
 protected:
  explicit ToolRunTest(std::filesystem::path executable);
  ~ToolRunTest() override;

  void TearDown() override;

  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }
  // The program under test: the one given, or the one TARNWELD_TOOL names.
  [[nodiscard]] const std::filesystem::path& executable() const { return executable_; }
  [[nodiscard]] std::filesystem::path path(std::string_view name) const { return dir_ / name; }

  // Writes a file into the working directory.
  void put_file(std::string_view name, std::string_view bytes);
  // Writes a file that the run must leave as it is; checked after the test,
  // or earlier by `expect_kept_files_unchanged`.
  void keep_file(std::string_view name, std::string_view bytes);
  // Checks that every kept file still holds its bytes, and forgets them.
  void expect_kept_files_unchanged();
  // Checks the kept files, then empties the working directory: for a table
  // of cases that each start afresh.
  void clear_dir();

  // The bytes of a file of the working directory; empty when it is missing
  // (`has_file` tells the two apart).
  [[nodiscard]] std::string file_bytes(std::string_view name) const;
  [[nodiscard]] bool has_file(std::string_view name) const;
  // The names in the working directory, sorted.
  [[nodiscard]] std::vector<std::string> file_names() const;

  // Runs the program in the working directory. A run as another user
  // (`RunOptions::user`) starts a copy of the program in a folder beside the
  // working directory that every user may search, since the build may lie
  // where only its owner can reach (a home folder of mode 700).
  [[nodiscard]] ToolResult run(const std::vector<std::string>& arguments,
                               std::string_view input = {}) const;
  [[nodiscard]] ToolResult run(const std::vector<std::string>& arguments,
                               const RunOptions& options) const;

 private:
  std::filesystem::path executable_;
  std::filesystem::path root_;
  std::filesystem::path dir_;
  std::map<std::string, std::string> kept_;
};

}  // namespace tarnweld::support
