// Planner records reach the system one by one, each right after its
// listing line: a write the system refuses or takes only in part ends the
// run at that record, while the listing's lines, which are buffered, are
// handed over when the listing is closed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "run/run_sequence.h"
#include "support/pty_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHeadingLines = 12;
constexpr std::size_t kPlannerRecordSize = 300;

class PlannerWritesTest : public ToolRunTest {
 protected:
  PlannerWritesTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

// `count` NDB records, each with a range of its own, so that every line
// differs.
std::string ndb_records(int count) {
  std::string section;
  for (int i = 0; i < count; ++i) {
    section += radio_beacon_record(
        {.range = static_cast<std::uint16_t>(100 + 20 * i), .bcd_low = 0x50, .bcd_high = 0x03});
  }
  return section;
}

// The first `count` lines of a listing, each with its line end.
std::string first_lines(const std::string& listing, std::size_t count) {
  std::string kept;
  for (const std::string& line : crlf_lines(listing)) {
    if (count-- == 0) break;
    kept += line + "\r\n";
  }
  return kept;
}

TEST_F(PlannerWritesTest, FileSizeLimitEndsTheRunAtTheRecordWhoseWriteItRefuses) {
  // Five NDB records, then a record at the section's second-to-last byte,
  // whose length word is cut off: error 5 when the run gets that far.
  const std::string scenery =
      scenery_bytes({.title = "LIMITED", .section = ndb_records(5) + "\xEE\x14"});
  keep_file("KSEA.sc1", scenery);
  const ToolResult full = run({"KSEA"});
  ASSERT_EQ(full.exit_status, 5);
  const std::string full_listing = file_bytes("KSEA.nav");
  const std::string full_planner = file_bytes("KSEA.FPD");
  ASSERT_EQ(crlf_lines(full_listing).size(), kHeadingLines + 5);
  ASSERT_EQ(full_planner.size(), 5 * kPlannerRecordSize);
  const std::string screen = full.output.substr(0, full.output.find("\r\nIllegal"));
  ASSERT_TRUE(IsFailureReport(full.output.substr(screen.size()), "Illegal function call"));

  struct Case {
    const char* name;
    rlim_t limit;
    std::size_t lines;  // record lines in the listing: up to the failing record's
    const char* message;
    int exit_status;
  };
  const Case cases[] = {
      // A block as the shell's ulimit -f counts it. The fourth record's
      // write is taken in part, 124 of its bytes, and the rest refused.
      {"one block of 1,024 bytes", 1024, 4, "Disk full", 61},
      {"one byte short of four records", 1199, 4, "Disk full", 61},
      // Nothing of the fifth record is taken.
      {"four records exactly", 1200, 5, "Disk full", 61},
      {"room for all five records", 1500, 5, "Illegal function call", 5},
  };
  // The listing always fits: its close is never refused.
  ASSERT_LT(full_listing.size(), cases[0].limit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path("KSEA.nav"));
    fs::remove(path("KSEA.FPD"));

    PtyRun limited(TARNWELD_EXECUTABLE, dir(), {"KSEA"},
                   {.streams = PtyStreams::kInputOnly, .limits = {{RLIMIT_FSIZE, c.limit}}});
    ASSERT_TRUE(limited.wait_for_exit());

    EXPECT_EQ(limited.exit_status(), c.exit_status);
    const std::string output = limited.redirected_output();
    ASSERT_GE(output.size(), screen.size());
    EXPECT_EQ(output.substr(0, screen.size()), screen);
    EXPECT_TRUE(IsFailureReport(output.substr(screen.size()), c.message));
    EXPECT_EQ(file_bytes("KSEA.nav"), first_lines(full_listing, kHeadingLines + c.lines));
    EXPECT_EQ(file_bytes("KSEA.FPD"), full_planner.substr(0, c.limit));
  }
}

TEST_F(PlannerWritesTest, PlannerOnADeviceThatRefusesEveryWriteStopsAtTheFirstRecord) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const std::string scenery = scenery_bytes({.title = "DEVICE", .section = ndb_records(3)});
  keep_file("KSEA.sc1", scenery);
  const ToolResult full = run({"KSEA"});
  ASSERT_EQ(full.exit_status, 0);
  const std::string full_listing = file_bytes("KSEA.nav");
  fs::remove(path("KSEA.nav"));
  fs::remove(path("KSEA.FPD"));
  fs::create_symlink("/dev/full", path("KSEA.FPD"));

  const ToolResult result = run({"KSEA"});

  // A character device's refusal is a device error, whatever the system's
  // reason for it.
  EXPECT_EQ(result.exit_status, 57);
  ASSERT_GE(result.output.size(), full.output.size());
  EXPECT_EQ(result.output.substr(0, full.output.size()), full.output);
  EXPECT_TRUE(IsFailureReport(result.output.substr(full.output.size()), "Device I/O error"));
  // The first record's line was written before its planner record.
  EXPECT_EQ(file_bytes("KSEA.nav"), first_lines(full_listing, kHeadingLines + 1));
}

}  // namespace
}  // namespace tarnweld::support
