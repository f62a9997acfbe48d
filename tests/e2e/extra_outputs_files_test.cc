// The table and the map as files: kept off the scenery and off the run's
// other outputs whatever names reach them, opened in their order after the
// listing, and a refused opening or write reported as the listing's is
// (refused while another run writes them: outputs_in_use_test.cc).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/pty_run.h"
#include "support/reference_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

std::string beacons(int count) {
  std::string section;
  for (int i = 0; i < count; ++i) {
    section += radio_beacon_record({.kind = static_cast<std::uint8_t>(i % 2 ? kVorKind : 0),
                                    .range = static_cast<std::uint16_t>(10 + i),
                                    .bcd_low = 0x50,
                                    .bcd_high = 0x13,
                                    .north_word = static_cast<std::uint16_t>(20 * i)});
  }
  return section;
}

class ExtraOutputFilesTest : public ReferenceRunTest {
 protected:
  ExtraOutputFilesTest()
      : ReferenceRunTest(TARNWELD_EXECUTABLE,
                         scenery_bytes({.title = "EXTRA", .section = beacons(30)})) {}
};

TEST_F(ExtraOutputFilesTest, KeptOffTheSceneryAndTheRunsOtherOutputs) {
  const auto hard = [](const char* target, const char* name) {
    return [=](const fs::path& d) { fs::create_hard_link(d / target, d / name); };
  };
  const auto soft = [](const char* target, const char* name) {
    return [=](const fs::path& d) { fs::create_symlink(target, d / name); };
  };
  const auto old = [](const char* name) {
    return [=](const fs::path& d) { write_file(d / name, "an old output"); };
  };
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::function<void(const fs::path&)>> make;  // after KSEA.sc1 is written
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"the table, a hard link to the scenery",
       {"--csv"},
       {hard("KSEA.sc1", "KSEA.csv")},
       75,
       "Path/File access error"},
      {"the map, a symbolic link to the scenery",
       {"--map"},
       {soft("KSEA.sc1", "KSEA.svg")},
       75,
       "Path/File access error"},
      {"the map, the scenery under a name matching ignoring case",
       {"--csv", "--map"},
       {hard("KSEA.sc1", "ksea.SVG")},
       75,
       "Path/File access error"},
      {"the table, a hard link to the listing",
       {"--csv"},
       {old("KSEA.nav"), hard("KSEA.nav", "KSEA.csv")},
       70,
       "Permission denied"},
      {"the table, a symbolic link to the planner file",
       {"--csv"},
       {soft("KSEA.FPD", "KSEA.csv")},
       70,
       "Permission denied"},
      {"the map, a symbolic link to the listing",
       {"--map"},
       {soft("KSEA.nav", "KSEA.svg")},
       70,
       "Permission denied"},
      {"the map, a hard link to the table",
       {"--csv", "--map"},
       {old("KSEA.csv"), hard("KSEA.csv", "KSEA.svg")},
       70,
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery());  // checked unchanged
    for (const auto& make : c.make) make(dir());
    std::vector<std::string> arguments = c.options;
    arguments.push_back("KSEA");
    const std::string listing_before = file_bytes("KSEA.nav");

    const ToolResult result = run(arguments);

    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_TRUE(IsScreenThenReports(result.output, {c.message}));
    EXPECT_EQ(file_bytes("KSEA.nav"), listing_before) << "no output is emptied before all are had";
  }
}

TEST_F(ExtraOutputFilesTest, StreamsAreSharedByTheOutputs) {
  // The null device as the listing, the table and the map: no file to keep
  // apart, and each takes its bytes.
  keep_file("KSEA.sc1", scenery());
  for (const char* name : {"KSEA.nav", "KSEA.csv", "KSEA.svg"}) {
    fs::create_symlink("/dev/null", path(name));
  }

  const ToolResult result = run({"--csv", "--map", "KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, screen_);
  EXPECT_EQ(file_bytes("KSEA.FPD"), full_planner_);
}

TEST_F(ExtraOutputFilesTest, RefusedWriteIsReportedAsTheListingsIs) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  struct Case {
    const char* name;
    std::vector<std::string> refusing;  // outputs that are the device
    std::vector<std::string_view> reports;
  };
  const Case cases[] = {
      {"the table", {"KSEA.csv"}, {"Device I/O error"}},
      {"the map", {"KSEA.svg"}, {"Device I/O error"}},
      // Each is reported at its close; the status is the first's.
      {"both", {"KSEA.csv", "KSEA.svg"}, {"Device I/O error", "Device I/O error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery());
    for (const std::string& name : c.refusing) fs::create_symlink("/dev/full", path(name));

    const ToolResult result = run({"--csv", "--map", "KSEA"});

    EXPECT_EQ(result.exit_status, 57);
    EXPECT_TRUE(IsScreenThenReports(result.output, c.reports));
    EXPECT_EQ(file_bytes("KSEA.nav"), full_listing_);
    EXPECT_EQ(file_bytes("KSEA.FPD"), full_planner_);
  }
}

TEST_F(ExtraOutputFilesTest, NoFreeFileHandleIsReportedAsTheListingsIs) {
  // The program starts with the descriptors 0, 1 and 2; the scenery file,
  // the planner file and the listing take the next three and stay open while
  // the table and then the map are opened. Both are opened as the listing
  // is: a refusal other than a missing path or a refused access gives 67.
  constexpr rlim_t kForTheListing = 3 + 3;
  struct Case {
    const char* name;
    rlim_t limit;
    int number;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"none left for the table", kForTheListing, 67, {"KSEA.FPD", "KSEA.nav", "KSEA.sc1"}},
      {"none left for the map",
       kForTheListing + 1,
       67,
       {"KSEA.FPD", "KSEA.csv", "KSEA.nav", "KSEA.sc1"}},
      {"one for each file",
       kForTheListing + 2,
       0,
       {"KSEA.FPD", "KSEA.csv", "KSEA.nav", "KSEA.sc1", "KSEA.svg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery());

    PtyRun run(TARNWELD_EXECUTABLE, dir(), {"--csv", "--map", "KSEA"},
               {.streams = PtyStreams::kInputOnly, .limits = {{RLIMIT_NOFILE, c.limit}}});
    ASSERT_TRUE(run.wait_for_exit());

    EXPECT_EQ(run.exit_status(), c.number);
    if (c.number != 0) {
      EXPECT_TRUE(IsScreenThenReports(run.redirected_output(), {"Too many files"}));
    }
    EXPECT_EQ(file_names(), c.names);
  }
}

TEST_F(ExtraOutputFilesTest, RecordWhosePlannerRecordIsRefusedKeepsItsRowAndItsPlace) {
  // The planner record follows the line, the row and the map's entry: a
  // planner that refuses the first record's leaves those of that record.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  keep_file("KSEA.sc1", scenery());
  fs::create_symlink("/dev/full", path("KSEA.FPD"));

  const ToolResult result = run({"--csv", "--map", "KSEA"});

  EXPECT_EQ(result.exit_status, 57);
  EXPECT_TRUE(IsScreenThenReports(result.output, {"Device I/O error"}));
  EXPECT_EQ(crlf_lines(file_bytes("KSEA.nav")).size(), 12u + 1u);
  EXPECT_EQ(crlf_lines(file_bytes("KSEA.csv")).size(), 1u + 1u);
  EXPECT_EQ(occurrences(file_bytes("KSEA.svg"), "class=\"navaid "), 1u);
}

TEST_F(ExtraOutputFilesTest, ClosedRightAfterTheListing) {
  // A file-size limit that the listing's lines, handed over at its close,
  // pass, but not the planner's one record: the listing's close fails
  // first, then the table's and the map's on a device that refuses them;
  // the exit status is the listing's failure's.
  std::string section = radio_beacon_record({.range = 10, .bcd_low = 0x50, .bcd_high = 0x03});
  for (int i = 0; i < 40; ++i) section += marker_record({.range = static_cast<std::uint16_t>(i)});
  const std::string scenery = scenery_bytes({.title = "CLOSING", .section = section});
  keep_file("KSEA.sc1", scenery);
  const ToolResult reference = run({"KSEA"});
  ASSERT_EQ(reference.exit_status, 0);
  const std::size_t limit = 1000;
  ASSERT_GT(file_bytes("KSEA.nav").size(), limit);
  clear_dir();
  keep_file("KSEA.sc1", scenery);
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  fs::create_symlink("/dev/full", path("KSEA.csv"));
  fs::create_symlink("/dev/full", path("KSEA.svg"));

  PtyRun limited(TARNWELD_EXECUTABLE, dir(), {"--csv", "--map", "KSEA"},
                 {.streams = PtyStreams::kInputOnly, .limits = {{RLIMIT_FSIZE, limit}}});
  ASSERT_TRUE(limited.wait_for_exit());

  EXPECT_EQ(limited.exit_status(), 61);
  screen_ = reference.output;
  EXPECT_TRUE(IsScreenThenReports(limited.redirected_output(),
                                  {"Disk full", "Device I/O error", "Device I/O error"}));
  EXPECT_EQ(file_bytes("KSEA.FPD").size(), 300u) << "its one record written";
  EXPECT_EQ(file_bytes("KSEA.nav").size(), limit);
}

}  // namespace
}  // namespace tarnweld::support
