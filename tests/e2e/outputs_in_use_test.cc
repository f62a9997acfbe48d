// Outputs that are not the run's to empty: a file another run is writing
// (two runs on the same scenery at once, their names differing in case), and
// the scenery file itself under an output's name. Each is refused at its
// opening, before anything of it is changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "errors/line_end.h"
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

TEST_F(OutputsInUseTest, RunsAtOnceOnNamesInOtherCaseShareOneFilePerOutput) {
  // In a large folder the look-up of a name in another case reads many
  // entries: time enough for a second run to look up its own name before
  // the first has created its file. The scenery's name is neither run's,
  // so that both look it up too and meet at the outputs.
  constexpr int kFillers = 30'000;
  constexpr int kPairs = 30;
  for (int i = 0; i < kFillers; ++i) {
    const std::string name = "filler-" + std::to_string(i);
    const int fd = ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::close(fd);
  }
  keep_file("Ksea.sc1", kScenery);
  const std::string planners[] = {"KSEA.FPD", "ksea.FPD"};
  const std::string listings[] = {"KSEA.nav", "ksea.nav"};
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    StartGate gate;
    ToolResult upper;
    ToolResult lower;
    std::thread upper_run([&] { upper = run({"KSEA"}, RunOptions{.gate = &gate}); });
    std::thread lower_run([&] { lower = run({}, RunOptions{.input = "ksea\n", .gate = &gate}); });
    EXPECT_TRUE(gate.wait_until_held(2));
    gate.release();
    upper_run.join();
    lower_run.join();

    const std::pair statuses{upper.exit_status, lower.exit_status};
    EXPECT_TRUE(statuses == std::pair(0, 70) || statuses == std::pair(70, 0) ||
                statuses == std::pair(0, 0))
        << upper.exit_status << " and " << lower.exit_status;
    for (const ToolResult* refused : {&upper, &lower}) {
      if (refused->exit_status == 70) {
        EXPECT_TRUE(refused->output.ends_with(kLineEnd)) << refused->output;
        EXPECT_NE(refused->output.find("\r\nPermission denied in line"), std::string::npos);
      }
    }
    int planner_files = 0;
    int listing_files = 0;
    for (int i = 0; i < 2; ++i) {
      if (has_file(planners[i])) {
        ++planner_files;
        EXPECT_EQ(file_bytes(planners[i]).size(), full_planner_.size());
      }
      if (has_file(listings[i])) ++listing_files;
      fs::remove(path(planners[i]));
      fs::remove(path(listings[i]));
    }
    EXPECT_EQ(planner_files, 1);
    EXPECT_EQ(listing_files, 1);
  }
}

TEST_F(OutputsInUseTest, FolderThatCannotBeReadIsWrittenWithoutItsLock) {
  // A folder that may be written and searched but not read: it cannot be
  // opened to be locked, nor its names looked up in another case. The run
  // goes on without the lock, with its names as formed. Root reads every
  // folder, so as root the run is made as another user, who owns it.
  constexpr uid_t kNobody = 65534;
  const fs::path folder = path("unread");
  fs::create_directory(folder);
  write_file(folder / "KSEA.sc1", kScenery);
  RunOptions options;
  if (::geteuid() == 0) {
    options.user = std::pair(kNobody, static_cast<gid_t>(kNobody));
    // The way there searched by everyone, the folder and the scenery its.
    for (fs::path up = dir(); up != dir().parent_path().parent_path(); up = up.parent_path()) {
      fs::permissions(up, fs::perms::others_exec, fs::perm_options::add);
    }
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0) << std::strerror(errno);
    ASSERT_EQ(::chown((folder / "KSEA.sc1").c_str(), kNobody, kNobody), 0);
    if (const auto why = unreachable_for(*options.user, folder)) GTEST_SKIP() << *why;
  }
  fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);

  const ToolResult result = run({"unread/ksea"}, options);
  fs::permissions(folder, fs::perms::owner_all);

  EXPECT_EQ(result.exit_status, 0) << result.output;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"KSEA.FPD", "KSEA.nav", "KSEA.sc1"}));
  EXPECT_EQ(file_bytes("unread/KSEA.FPD").size(), full_planner_.size());
}

}  // namespace
}  // namespace tarnweld::support
