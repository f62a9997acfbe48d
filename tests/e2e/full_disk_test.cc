// A disk that fills at any point of a run: every 512-byte step of the
// output files' lengths, as a file-size limit. Each run ends with "Disk
// full", and each file is the first bytes of what a full run writes:
// either all the limit allowed (the system refused the rest, and that file
// has its report), or all the run wrote before the failure ended it, whole
// lines and whole records. Nothing written before the limit is lost.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "run/run_sequence.h"
#include "support/pty_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStep = 512;
const std::string kReportTail = " in line No line number in module TARNWELD at address ";
constexpr std::size_t kLocationSize = 9;  // XXXX:XXXX

class FullDiskTest : public ToolRunTest {
 protected:
  FullDiskTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

// The screen lines and then `count` reports of "Disk full", nothing else.
::testing::AssertionResult IsScreenThenDiskFull(const std::string& output,
                                                const std::string& screen, std::size_t count) {
  if (output.substr(0, screen.size()) != screen) {
    return ::testing::AssertionFailure()
           << "screen lines differ: " << ::testing::PrintToString(output);
  }
  const std::size_t report =
      2 + std::string("Disk full").size() + kReportTail.size() + kLocationSize + 2;
  if (output.size() != screen.size() + count * report) {
    return ::testing::AssertionFailure()
           << "expected " << count << " reports: " << ::testing::PrintToString(output);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const auto result =
        IsFailureReport(output.substr(screen.size() + i * report, report), "Disk full");
    if (!result) return result;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(FullDiskTest, EveryStepKeepsWhatWasWrittenBeforeTheLimit) {
  // 120 NDB records: a planner file of 36,000 bytes, which is handed to the
  // system several times during the walk, and a listing of about 8,500.
  std::string section;
  for (int i = 0; i < 120; ++i) {
    section += radio_beacon_record({.kind = static_cast<std::uint8_t>(i % 2 ? 29 : 0),
                                    .range = static_cast<std::uint16_t>(7 * i),
                                    .bcd_low = 0x50,
                                    .bcd_high = 0x13,
                                    .east_word = static_cast<std::uint16_t>(100 * i)});
  }
  const std::string scenery = scenery_bytes({.title = "FULL DISK", .section = section});
  keep_file("KSEA.sc1", scenery);
  const ToolResult full = run({"KSEA"});
  ASSERT_EQ(full.exit_status, 0);
  const std::string screen = full.output;
  const std::string full_listing = file_bytes("KSEA.nav");
  const std::string full_planner = file_bytes("KSEA.FPD");
  const std::size_t longest = std::max(full_listing.size(), full_planner.size());

  for (std::size_t limit = kStep; limit < longest; limit += kStep) {
    SCOPED_TRACE("a file-size limit of " + std::to_string(limit) + " bytes");
    fs::remove(path("KSEA.nav"));
    fs::remove(path("KSEA.FPD"));
    PtyRun limited(TARNWELD_EXECUTABLE, dir(), {"KSEA"},
                   {.streams = PtyStreams::kInputOnly,
                    .limits = {{RLIMIT_FSIZE, static_cast<rlim_t>(limit)}}});
    ASSERT_TRUE(limited.wait_for_exit());

    EXPECT_EQ(limited.exit_status(), 61);
    const std::string listing = file_bytes("KSEA.nav");
    const std::string planner = file_bytes("KSEA.FPD");
    EXPECT_EQ(full_listing.substr(0, listing.size()), listing);
    EXPECT_EQ(full_planner.substr(0, planner.size()), planner);
    const bool listing_refused = listing.size() == limit && full_listing.size() > limit;
    const bool planner_refused = planner.size() == limit && full_planner.size() > limit;
    EXPECT_TRUE(listing_refused || planner_refused) << "one file took all the limit allowed";
    if (!listing_refused) {
      EXPECT_TRUE(listing.size() == full_listing.size() || listing.ends_with("\r\n"))
          << "the lines before the failure, whole";
    }
    if (!planner_refused) {
      EXPECT_EQ(planner.size() % 300, 0U) << "the records before the failure, whole";
    }
    EXPECT_TRUE(IsScreenThenDiskFull(limited.redirected_output(), screen,
                                     (listing_refused ? 1U : 0U) + (planner_refused ? 1U : 0U)));
  }
}

}  // namespace
}  // namespace tarnweld::support
