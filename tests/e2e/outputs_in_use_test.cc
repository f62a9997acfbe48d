// Outputs that are not the run's to empty: a file another run is writing
// (two runs on the same scenery at once, their names differing in case), and
// the scenery file itself under an output's name. Each is refused at its
// opening, before anything of it is changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

std::string ndb_records(int count) {
  std::string section;
  for (int i = 0; i < count; ++i) {
    section += radio_beacon_record(
        {.range = static_cast<std::uint16_t>(10 + i), .bcd_low = 0x50, .bcd_high = 0x03});
  }
  return section;
}

class OutputsInUseTest : public ToolRunTest {
 protected:
  OutputsInUseTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  void SetUp() override {
    keep_file("KSEA.sc1", kScenery);
    const ToolResult reference = run({"KSEA"});
    ASSERT_EQ(reference.exit_status, 0);
    screen_ = reference.output;
    full_listing_ = file_bytes("KSEA.nav");
    full_planner_ = file_bytes("KSEA.FPD");
    ASSERT_EQ(full_planner_.size(), 300u * kRecords);
    clear_dir();
  }

  // The output of a run refused after its screen lines with `message`.
  [[nodiscard]] ::testing::AssertionResult IsScreenThenReport(const std::string& output,
                                                              std::string_view message) const {
    if (output.substr(0, screen_.size()) != screen_) {
      return ::testing::AssertionFailure()
             << "screen lines differ: " << ::testing::PrintToString(output);
    }
    return IsFailureReport(output.substr(screen_.size()), message);
  }

  static constexpr int kRecords = 40;
  const std::string kScenery = scenery_bytes({.title = "IN USE", .section = ndb_records(kRecords)});
  std::string screen_;
  std::string full_listing_;
  std::string full_planner_;
};

TEST_F(OutputsInUseTest, OutputThatIsTheSceneryFileIsRefusedBeforeItIsEmptied) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> make;  // after KSEA.sc1 is written
    std::vector<std::string> names;                 // in the directory after the run
  };
  const Case cases[] = {
      // The planner file is opened first: it is made, the listing is refused.
      {"the listing, a hard link",
       [](const fs::path& d) { fs::create_hard_link(d / "KSEA.sc1", d / "KSEA.nav"); },
       {"KSEA.FPD", "KSEA.nav", "KSEA.sc1"}},
      {"the listing, a symbolic link",
       [](const fs::path& d) { fs::create_symlink("KSEA.sc1", d / "KSEA.nav"); },
       {"KSEA.FPD", "KSEA.nav", "KSEA.sc1"}},
      {"the planner, a hard link matching ignoring case",
       [](const fs::path& d) { fs::create_hard_link(d / "KSEA.sc1", d / "ksea.fpd"); },
       {"KSEA.sc1", "ksea.fpd"}},
      {"the planner, a symbolic link through a directory",
       [](const fs::path& d) {
         fs::create_directory(d / "sub");
         fs::create_symlink("../KSEA.sc1", d / "sub" / "link");
         fs::create_symlink("sub/link", d / "KSEA.FPD");
       },
       {"KSEA.FPD", "KSEA.sc1", "sub"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", kScenery);  // checked unchanged
    c.make(dir());

    const ToolResult result = run({"ksea"});

    EXPECT_EQ(result.exit_status, 75);
    EXPECT_TRUE(IsScreenThenReport(result.output, "Path/File access error"));
    EXPECT_EQ(file_names(), c.names);
    if (c.names.size() == 3 && fs::is_regular_file(fs::symlink_status(path("KSEA.FPD")))) {
      EXPECT_EQ(file_bytes("KSEA.FPD"), "") << "no record is written before the listing opens";
    }
  }
}

TEST_F(OutputsInUseTest, OutputLockedByAnotherRunIsLeftAsItIs) {
  const std::string others = "the other run's records, not to be touched";
  struct Case {
    const char* name;
    const char* locked;  // the file another run holds, found ignoring case
    std::vector<std::string> names;
  };
  const Case cases[] = {
      // Refused at the planner's opening: the listing is never made.
      {"the planner file", "ksea.fpd", {"KSEA.sc1", "ksea.fpd"}},
      {"the listing file", "Ksea.Nav", {"KSEA.FPD", "KSEA.sc1", "Ksea.Nav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", kScenery);
    keep_file(c.locked, others);
    const HeldLock other_run(path(c.locked));
    ASSERT_TRUE(other_run.locked());

    const ToolResult result = run({"KSEA"});

    EXPECT_EQ(result.exit_status, 70);
    EXPECT_TRUE(IsScreenThenReport(result.output, "Permission denied"));
    EXPECT_EQ(file_names(), c.names);
    if (has_file("KSEA.FPD")) {
      EXPECT_EQ(file_bytes("KSEA.FPD"), "");
    }
  }
}

TEST_F(OutputsInUseTest, ListingThatIsThePlannerFileIsRefused) {
  // One file under both output names: the run's own planner holds it.
  keep_file("KSEA.sc1", kScenery);
  put_file("KSEA.FPD", "an old planner file");
  fs::create_hard_link(path("KSEA.FPD"), path("KSEA.nav"));

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 70);
  EXPECT_TRUE(IsScreenThenReport(result.output, "Permission denied"));
  EXPECT_EQ(file_bytes("KSEA.FPD"), "") << "emptied as the planner, and nothing written";
}

TEST_F(OutputsInUseTest, SecondRunAtOnceIsRefusedAndTheFirstEndsWhole) {
  // The first run's listing is a FIFO: the run waits at its opening, the
  // planner file already its own, until the FIFO's reader comes.
  keep_file("KSEA.sc1", kScenery);
  put_file("KSEA.FPD", "an old planner file");
  ASSERT_EQ(::mkfifo(path("KSEA.nav").c_str(), 0666), 0) << std::strerror(errno);
  ToolResult first;
  std::thread first_run([&] { first = run({"KSEA"}); });
  // The planner file is emptied only once it is locked.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!file_bytes("KSEA.FPD").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const bool first_holds_planner = file_bytes("KSEA.FPD").empty();

  const ToolResult second = run({"ksea"});
  const std::string planner_meanwhile = file_bytes("KSEA.FPD");

  FifoReader reader(path("KSEA.nav"));
  first_run.join();
  const std::string listing = reader.finish();

  ASSERT_TRUE(first_holds_planner) << "the first run never emptied its planner file";
  EXPECT_EQ(second.exit_status, 70);
  EXPECT_TRUE(IsScreenThenReport(second.output, "Permission denied"));
  EXPECT_EQ(planner_meanwhile, "");
  EXPECT_EQ(first.exit_status, 0);
  EXPECT_EQ(first.output, screen_);
  EXPECT_EQ(listing, full_listing_);
  EXPECT_EQ(file_bytes("KSEA.FPD"), full_planner_) << "the first run's records only";
}

}  // namespace
}  // namespace tarnweld::support
