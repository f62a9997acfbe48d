// Refusals of the file service, provoked for real: each ends the run with
// its report on the standard output, the error number as the exit status,
// and on disk what was written before it. The refusals chosen hold for
// every user, root included: missing or misplaced directories, directories
// where files should be, over-long names, resource limits.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/run_sequence.h"
#include "support/pty_run.h"
#include "support/reference_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

// The length of a failure report of `message`: its two line ends, its
// words and the nine characters of its location.
std::size_t report_size(const std::string& message) {
  return std::string("\r\n in line No line number in module TARNWELD at address XXXX:XXXX\r\n")
             .size() +
         message.size();
}

std::string screen_lines(const std::string& scenery, const std::string& title) {
  return "List of navaids from KSEA.sc1 ( " + std::to_string(scenery.size()) + " Bytes)\r\n>>> " +
         title_field(title) + "\r\n\r\n" + std::string(kCreditLine) + "\r\n";
}

class FileErrorTest : public ToolRunTest {
 protected:
  FileErrorTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  // Runs `tarnweld KSEA` with its standard output redirected and the limit
  // set; the standard input is a terminal that it never reads.
  [[nodiscard]] std::string run_limited(int resource, rlim_t value, int& exit_status) const {
    PtyRun run(TARNWELD_EXECUTABLE, dir(), {"KSEA"},
               {.streams = PtyStreams::kInputOnly, .limits = {{resource, value}}});
    EXPECT_TRUE(run.wait_for_exit());
    exit_status = run.exit_status();
    return run.redirected_output();
  }

  // What a run with no limit writes from `scenery`, kept as KSEA.sc1; its
  // outputs are removed again.
  struct FullOutputs {
    std::string listing;
    std::string planner;
  };
  [[nodiscard]] FullOutputs full_outputs(const std::string& scenery) {
    keep_file("KSEA.sc1", scenery);
    EXPECT_EQ(run({"KSEA"}).exit_status, 0);
    FullOutputs full{file_bytes("KSEA.nav"), file_bytes("KSEA.FPD")};
    fs::remove(path("KSEA.nav"));
    fs::remove(path("KSEA.FPD"));
    return full;
  }
};

// Expects `output` to be `before` followed by `count` reports of `message`.
void expect_reports(const std::string& output, const std::string& before, int count,
                    const std::string& message) {
  ASSERT_EQ(output.size(), before.size() + static_cast<std::size_t>(count) * report_size(message))
      << ::testing::PrintToString(output);
  EXPECT_EQ(output.substr(0, before.size()), before);
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(IsFailureReport(
        output.substr(before.size() + static_cast<std::size_t>(i) * report_size(message),
                      report_size(message)),
        message));
  }
}

TEST_F(FileErrorTest, SceneryNameRefusedBeforeAnyScreenLine) {
  struct Case {
    const char* name;
    std::string argument;
    const char* regular_file;  // made before the run, or nullptr
    const char* directory;     // made before the run, or nullptr
    int number;
    std::string message;
  };
  const Case cases[] = {
      {"a missing directory", "nodir/x", nullptr, nullptr, 76, "Path not found"},
      {"a regular file where a directory should be", "SUB/x", "SUB", nullptr, 76, "Path not found"},
      {"a directory in place of the scenery file", "ksea", nullptr, "KSEA.sc1", 75,
       "Path/File access error"},
      {"a directory whose name matches ignoring case", "ksea", nullptr, "ksea.sc1", 75,
       "Path/File access error"},
      // 252 + ".sc1" is one byte more than a name component can have.
      {"a file name of 256 bytes", std::string(252, 'x'), nullptr, nullptr, 64, "Bad file name"},
      {"a directory name of 256 bytes", std::string(256, 'd') + "/x", nullptr, nullptr, 64,
       "Bad file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    std::vector<std::string> names;
    if (c.regular_file != nullptr) {
      keep_file(c.regular_file, "not a directory");
      names.push_back(c.regular_file);
    }
    if (c.directory != nullptr) {
      fs::create_directory(path(c.directory));
      names.push_back(c.directory);
    }

    const ToolResult result = run({c.argument});

    EXPECT_EQ(result.exit_status, c.number);
    EXPECT_TRUE(IsFailureReport(result.output, c.message));
    EXPECT_EQ(file_names(), names) << "nothing is created";
    if (c.directory != nullptr) {
      EXPECT_TRUE(fs::is_directory(path(c.directory)));
    }
  }
}

TEST_F(FileErrorTest, NameOf255BytesIsTaken) {
  const ToolResult result = run({std::string(251, 'x')});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(file_names(), std::vector<std::string>{std::string(251, 'X') + ".sc1"});
}

TEST_F(FileErrorTest, DirectoryInPlaceOfAnOutputFile) {
  struct Case {
    const char* name;
    const char* directory;
    std::vector<std::string> names;  // in the directory after the run
  };
  const Case cases[] = {
      // The planner file is opened first: the listing is never created.
      {"the planner file", "KSEA.FPD", {"KSEA.FPD", "KSEA.sc1"}},
      {"the planner file, ignoring case", "ksea.fpd", {"KSEA.sc1", "ksea.fpd"}},
      // Access refused, not a missing handle: 75 for the listing too.
      {"the listing file", "KSEA.nav", {"KSEA.FPD", "KSEA.nav", "KSEA.sc1"}},
      {"the listing file, ignoring case", "ksea.nav", {"KSEA.FPD", "KSEA.sc1", "ksea.nav"}},
  };
  const std::string scenery = scenery_bytes({.title = "SEATTLE", .section = ndb_records(2)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery);
    fs::create_directory(path(c.directory));

    const ToolResult result = run({"ksea"});

    EXPECT_EQ(result.exit_status, 75);
    expect_reports(result.output, screen_lines(scenery, "SEATTLE"), 1, "Path/File access error");
    EXPECT_EQ(file_names(), c.names);
    EXPECT_TRUE(fs::is_directory(path(c.directory)));
    // The planner was opened, but no record was written before the failure.
    if (has_file("KSEA.FPD") && !fs::is_directory(path("KSEA.FPD"))) {
      EXPECT_EQ(file_bytes("KSEA.FPD"), "");
    }
  }
}

TEST_F(FileErrorTest, NoFreeFileHandle) {
  // The program starts with the descriptors 0, 1 and 2; the scenery file
  // takes the fourth and stays open while the outputs are opened.
  constexpr rlim_t kStandardDescriptors = 3;
  constexpr rlim_t kForTheScenery = kStandardDescriptors + 1;
  struct Case {
    const char* name;
    rlim_t limit;
    int number;
    std::string message;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"none left for the planner file",
       kForTheScenery,
       75,
       "Path/File access error",
       {"KSEA.sc1"}},
      {"none left for the listing file",
       kForTheScenery + 1,
       67,
       "Too many files",
       {"KSEA.FPD", "KSEA.sc1"}},
      {"one for each file", kForTheScenery + 2, 0, "", {"KSEA.FPD", "KSEA.nav", "KSEA.sc1"}},
  };
  const std::string scenery = scenery_bytes({.title = "SEATTLE", .section = ndb_records(2)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery);

    int exit_status = -1;
    const std::string output = run_limited(RLIMIT_NOFILE, c.limit, exit_status);

    EXPECT_EQ(exit_status, c.number);
    EXPECT_EQ(file_names(), c.names);
    if (c.number == 0) {
      EXPECT_EQ(output, screen_lines(scenery, "SEATTLE"));
      EXPECT_EQ(file_bytes("KSEA.FPD").size(), 600u);
    } else {
      expect_reports(output, screen_lines(scenery, "SEATTLE"), 1, c.message);
      EXPECT_EQ(file_bytes("KSEA.FPD"), "");
    }
  }
}

TEST_F(FileErrorTest, DiskFullKeepsEverythingWrittenBeforeTheLimit) {
  struct Case {
    const char* name;
    std::string section;
    // The file-size limit: a fixed size, or, when 0, halfway between the
    // full listing's and the full planner file's sizes. The redirected
    // standard output is a file too: every limit leaves room for its
    // screen lines and reports.
    rlim_t limit;
    int reports;
  };
  std::string markers;
  for (int i = 0; i < 20; ++i) markers += marker_record({.range = 5});
  const Case cases[] = {
      // The second planner record is cut by the limit; the listing, still
      // in its buffer, fails when it is closed.
      {"planner and listing fail", ndb_records(3), 400, 2},
      // The last of 10 planner records is cut: every line was written.
      {"only the planner file fails", ndb_records(10), 2999, 1},
      // 20 marker lines outgrow the one planner record.
      {"only the listing file fails", ndb_records(1) + markers, 0, 1},
      // The first planner record fills the limit exactly, the second is
      // refused whole; the listing of two lines outgrows the limit too.
      {"the planner fails at a record's start", ndb_records(60), 300, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    const std::string scenery = scenery_bytes({.title = "FULL DISK", .section = c.section});
    const auto [full_listing, full_planner] = full_outputs(scenery);
    rlim_t limit = c.limit;
    if (limit == 0) {
      limit = (full_listing.size() + full_planner.size()) / 2;
      ASSERT_NE(full_listing.size() < limit, full_planner.size() < limit);
    }

    int exit_status = -1;
    const std::string output = run_limited(RLIMIT_FSIZE, limit, exit_status);

    EXPECT_EQ(exit_status, 61);
    expect_reports(output, screen_lines(scenery, "FULL DISK"), c.reports, "Disk full");
    EXPECT_EQ(file_bytes("KSEA.nav"), full_listing.substr(0, limit));
    EXPECT_EQ(file_bytes("KSEA.FPD"), full_planner.substr(0, limit));
  }
}

TEST_F(FileErrorTest, DiskFullDuringTheWalkKeepsTheLinesBefore) {
  constexpr int kRecords = 60;
  constexpr rlim_t kLimit = 10'000;  // larger than the listing at the failure
  constexpr std::size_t kPlannerRecordSize = 300;
  constexpr std::size_t kHeadingLines = 12;
  const std::string scenery =
      scenery_bytes({.title = "FULL DISK", .section = ndb_records(kRecords)});
  const auto [full_listing, full_planner] = full_outputs(scenery);
  ASSERT_GT(full_planner.size(), kLimit);

  int exit_status = -1;
  const std::string output = run_limited(RLIMIT_FSIZE, kLimit, exit_status);

  EXPECT_EQ(exit_status, 61);
  expect_reports(output, screen_lines(scenery, "FULL DISK"), 1, "Disk full");
  EXPECT_EQ(file_bytes("KSEA.FPD"), full_planner.substr(0, kLimit));
  // The walk stopped at the record whose planner record did not fit: the
  // listing holds the lines up to that record's, whole, and nothing after.
  const std::string listing = file_bytes("KSEA.nav");
  ASSERT_LT(listing.size(), full_listing.size());
  EXPECT_EQ(full_listing.substr(0, listing.size()), listing);
  ASSERT_GE(listing.size(), 2u);
  EXPECT_EQ(listing.substr(listing.size() - 2), "\r\n");
  const std::size_t record_lines = crlf_lines(listing).size() - kHeadingLines;
  // The planner records of these lines went beyond the limit.
  EXPECT_GT(record_lines * kPlannerRecordSize, kLimit);
  EXPECT_LT(record_lines, static_cast<std::size_t>(kRecords));
}

TEST_F(FileErrorTest, ListingGoesToTheSystemTheMomentItsBufferIsFull) {
  // An NDB, two marker lines and 204 ILS lines fill the listing to a line
  // end at exactly 16,384 bytes (a heading of 487 bytes for a 5-digit file
  // size, 3 short lines of 63 and 204 long ones of 77); a second NDB's line
  // and planner record follow. The full buffer goes to the system with its
  // last line, at the limit exactly, so the second NDB's line waits in the
  // buffer while its planner record is written: only the close fails. Were
  // the buffer handed over one line later, that write would fail and end
  // the walk before the second planner record.
  constexpr std::size_t kBufferSize = 16'384;
  std::string section = ndb_records(1);
  section += marker_record({.range = 5});
  section += marker_record({.range = 6});
  for (int i = 0; i < 204; ++i) section += ils_record({.range = 10});
  section += ndb_records(1);
  SceneryFile file{.title = "FULL BUFFER", .section = section};
  file.trailer.assign(10'000 - kHeaderSize - section.size(), '\0');
  const std::string scenery = scenery_bytes(file);
  const auto [full_listing, full_planner] = full_outputs(scenery);
  ASSERT_EQ(full_listing.substr(kBufferSize - 2, 2), "\r\n") << "a line ends at 16,384 bytes";
  ASSERT_EQ(crlf_lines(full_listing.substr(kBufferSize)).size(), 1u) << "one line follows it";
  ASSERT_EQ(full_planner.size(), 600u);

  int exit_status = -1;
  const std::string output = run_limited(RLIMIT_FSIZE, kBufferSize, exit_status);

  EXPECT_EQ(exit_status, 61);
  EXPECT_EQ(file_bytes("KSEA.FPD"), full_planner) << "both planner records stay";
  EXPECT_EQ(file_bytes("KSEA.nav"), full_listing.substr(0, kBufferSize));
  expect_reports(output, screen_lines(scenery, "FULL BUFFER"), 1, "Disk full");
}

TEST_F(FileErrorTest, RefusedBytesAreNotHandedOverAgainAtTheClose) {
  // 300 marker lines outgrow the listing's buffer during the walk; the
  // file-size limit takes part of the buffer and refuses the rest, which is
  // dropped: the close has nothing left to hand over and no second failure.
  constexpr rlim_t kLimit = 10'000;
  std::string section = ndb_records(1);
  for (int i = 0; i < 300; ++i) section += marker_record({.range = 5});
  const std::string scenery = scenery_bytes({.title = "FULL DISK", .section = section});
  const std::string full_listing = full_outputs(scenery).listing;
  ASSERT_GT(full_listing.size(), 16'384u) << "the buffer is handed over during the walk";

  int exit_status = -1;
  const std::string output = run_limited(RLIMIT_FSIZE, kLimit, exit_status);

  EXPECT_EQ(exit_status, 61);
  expect_reports(output, screen_lines(scenery, "FULL DISK"), 1, "Disk full");
  EXPECT_EQ(file_bytes("KSEA.nav"), full_listing.substr(0, kLimit));
  EXPECT_EQ(file_bytes("KSEA.FPD").size(), 300u);
}

TEST_F(FileErrorTest, FailureAtTheCloseKeepsTheExitStatusOfTheFirst) {
  // A record cut short ends the walk with error 5; the listing, still in its
  // buffer, is then refused at its close by the file-size limit: both are
  // reported, in that order, and the exit status stays the first's.
  constexpr rlim_t kLimit = 1'000;
  std::string section;
  for (int i = 0; i < 20; ++i) section += marker_record({.range = 5});
  section += marker_record({.range = 5}).substr(0, 10);
  const std::string scenery = scenery_bytes({.title = "CUT SHORT", .section = section});
  keep_file("KSEA.sc1", scenery);

  int exit_status = -1;
  const std::string output = run_limited(RLIMIT_FSIZE, kLimit, exit_status);

  EXPECT_EQ(exit_status, 5);
  const std::string screen = screen_lines(scenery, "CUT SHORT");
  ASSERT_EQ(output.size(),
            screen.size() + report_size("Illegal function call") + report_size("Disk full"));
  EXPECT_EQ(output.substr(0, screen.size()), screen);
  EXPECT_TRUE(IsFailureReport(output.substr(screen.size(), report_size("Illegal function call")),
                              "Illegal function call"));
  EXPECT_TRUE(IsFailureReport(output.substr(screen.size() + report_size("Illegal function call")),
                              "Disk full"));
  EXPECT_EQ(file_bytes("KSEA.nav").size(), kLimit);
  EXPECT_EQ(file_bytes("KSEA.FPD"), "");
}

}  // namespace
}  // namespace tarnweld::support
