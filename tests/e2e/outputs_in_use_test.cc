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
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "errors/line_end.h"
#include "platform/files.h"
#include "support/reference_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

// Whether some process holds a flock on `file`, as the system's table of
// locks tells: seen without taking the lock, which would refuse the holder.
bool has_flock(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return false;
  std::ifstream locks("/proc/locks");
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find(" FLOCK ") != std::string::npos && line.find(inode) != std::string::npos) {
      return true;
    }
  }
  return false;
}

constexpr int kRecords = 40;

class OutputsInUseTest : public ReferenceRunTest {
 protected:
  OutputsInUseTest()
      : ReferenceRunTest(TARNWELD_EXECUTABLE,
                         scenery_bytes({.title = "IN USE", .section = ndb_records(kRecords)})) {}

  void SetUp() override {
    ReferenceRunTest::SetUp();
    ASSERT_EQ(full_planner_.size(), 300u * kRecords);
  }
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
    keep_file("KSEA.sc1", scenery());  // checked unchanged
    c.make(dir());

    const ToolResult result = run({"ksea"});

    EXPECT_EQ(result.exit_status, 75);
    EXPECT_TRUE(IsScreenThenReports(result.output, {"Path/File access error"}));
    EXPECT_EQ(file_names(), c.names);
    if (c.names.size() == 3 && fs::is_regular_file(fs::symlink_status(path("KSEA.FPD")))) {
      EXPECT_EQ(file_bytes("KSEA.FPD"), "") << "no record is written before the listing opens";
    }
  }
}

TEST_F(OutputsInUseTest, RefusedOutputLeavesEveryOutputAsItWas) {
  // Every output is opened and checked before any is emptied: whichever is
  // refused, and however, the others keep a previous run's bytes.
  const std::vector<std::string> arguments = {"--csv", "--map", "KSEA"};
  keep_file("KSEA.sc1", scenery());
  ASSERT_EQ(run(arguments).exit_status, 0);
  const std::vector<std::string> outputs = {"KSEA.FPD", "KSEA.nav", "KSEA.csv", "KSEA.svg"};
  std::map<std::string, std::string> previous;
  for (const std::string& name : outputs) {
    previous[name] = file_bytes(name);
    ASSERT_FALSE(previous[name].empty()) << name;
  }
  clear_dir();

  struct Kind {
    const char* name;
    // Makes `output` refused; `other` is an output of the run besides it.
    std::function<void(const fs::path& output, const fs::path& other)> make;
    int status;
    const char* message;
    bool locked = false;  // another run holds `output`
  };
  const Kind kinds[] = {
      {"a folder", [](const fs::path& o, const fs::path&) { fs::create_directory(o); }, 75,
       "Path/File access error"},
      {"a link into a missing folder",
       [](const fs::path& o, const fs::path&) { fs::create_symlink("nowhere/file", o); }, 76,
       "Path not found"},
      {"a hard link to the scenery",
       [](const fs::path& o, const fs::path&) {
         fs::create_hard_link(o.parent_path() / "KSEA.sc1", o);
       },
       75, "Path/File access error"},
      {"a link to another output",
       [](const fs::path& o, const fs::path& other) { fs::create_symlink(other.filename(), o); },
       70, "Permission denied"},
      {"held by another run", [](const fs::path& o, const fs::path&) { write_file(o, "held"); }, 70,
       "Permission denied", true},
  };
  for (const std::string& refused : outputs) {
    // The listing's link goes to the planner file, every other to the listing.
    const std::string other = refused == "KSEA.nav" ? "KSEA.FPD" : "KSEA.nav";
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(refused + ", " + kind.name);
      clear_dir();
      keep_file("KSEA.sc1", scenery());
      for (const std::string& name : outputs) {
        if (name != refused) put_file(name, previous[name]);
      }
      kind.make(path(refused), path(other));
      std::optional<HeldLock> other_run;
      if (kind.locked) {
        other_run.emplace(path(refused));
        ASSERT_TRUE(other_run->locked());
      }

      const ToolResult result = run(arguments);

      EXPECT_EQ(result.exit_status, kind.status);
      EXPECT_TRUE(IsScreenThenReports(result.output, {kind.message}));
      for (const std::string& name : outputs) {
        if (name != refused) {
          EXPECT_EQ(file_bytes(name), previous[name]) << name;
        }
      }
      if (kind.locked) {
        EXPECT_EQ(file_bytes(refused), "held");
      }
    }
  }
}

TEST_F(OutputsInUseTest, OutputLockedByAnotherRunIsLeftAsItIs) {
  const std::string others = "the other run's records, not to be touched";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* locked;              // the file another run holds, found ignoring case
    std::vector<std::string> names;  // the outputs before it are made, those behind it not
  };
  const Case cases[] = {
      {"the planner file", {"KSEA"}, "ksea.fpd", {"KSEA.sc1", "ksea.fpd"}},
      {"the listing file", {"KSEA"}, "Ksea.Nav", {"KSEA.FPD", "KSEA.sc1", "Ksea.Nav"}},
      {"the table",
       {"--csv", "--map", "KSEA"},
       "Ksea.Csv",
       {"KSEA.FPD", "KSEA.nav", "KSEA.sc1", "Ksea.Csv"}},
      {"the map",
       {"--csv", "--map", "KSEA"},
       "KSEA.svg",
       {"KSEA.FPD", "KSEA.csv", "KSEA.nav", "KSEA.sc1", "KSEA.svg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery());
    keep_file(c.locked, others);
    const HeldLock other_run(path(c.locked));
    ASSERT_TRUE(other_run.locked());

    const ToolResult result = run(c.arguments);

    EXPECT_EQ(result.exit_status, 70);
    EXPECT_TRUE(IsScreenThenReports(result.output, {"Permission denied"}));
    EXPECT_EQ(file_names(), c.names);
    if (has_file("KSEA.FPD")) {
      EXPECT_EQ(file_bytes("KSEA.FPD"), "");
    }
  }
}

TEST_F(OutputsInUseTest, ListingThatIsThePlannerFileIsRefused) {
  // One file under both output names: the run's own planner holds it.
  keep_file("KSEA.sc1", scenery());
  put_file("KSEA.FPD", "an old planner file");
  fs::create_hard_link(path("KSEA.FPD"), path("KSEA.nav"));

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 70);
  EXPECT_TRUE(IsScreenThenReports(result.output, {"Permission denied"}));
  EXPECT_EQ(file_bytes("KSEA.FPD"), "an old planner file") << "refused before it was emptied";
}

TEST_F(OutputsInUseTest, SecondRunAtOnceIsRefusedAndTheFirstEndsWhole) {
  // The first run's listing is a FIFO: the run waits at its opening, the
  // planner file already its own (locked) but not yet emptied, until the
  // FIFO's reader comes.
  if (!fs::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see the first run's lock";
  keep_file("KSEA.sc1", scenery());
  const std::string old_planner = "an old planner file";
  put_file("KSEA.FPD", old_planner);
  ASSERT_EQ(::mkfifo(path("KSEA.nav").c_str(), 0666), 0) << std::strerror(errno);
  ToolResult first;
  std::thread first_run([&] { first = run({"KSEA"}); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool first_holds_planner = false;
  while (!first_holds_planner && std::chrono::steady_clock::now() < deadline) {
    first_holds_planner = has_flock(path("KSEA.FPD"));
    if (!first_holds_planner) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::string planner_while_waiting = file_bytes("KSEA.FPD");

  const ToolResult second = run({"ksea"});
  const std::string planner_meanwhile = file_bytes("KSEA.FPD");

  FifoReader reader(path("KSEA.nav"));
  first_run.join();
  const std::string listing = reader.finish();

  ASSERT_TRUE(first_holds_planner) << "the first run never locked its planner file";
  EXPECT_EQ(planner_while_waiting, old_planner) << "emptied before the listing was had";
  EXPECT_EQ(second.exit_status, 70);
  EXPECT_TRUE(IsScreenThenReports(second.output, {"Permission denied"}));
  EXPECT_EQ(planner_meanwhile, old_planner);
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
  keep_file("Ksea.sc1", scenery());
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

TEST_F(OutputsInUseTest, FolderLockHeldForLongIsWaitedForASecondThenGoneWithout) {
  // `flock . tarnweld KSEA`: the parent holds the folder's lock until its
  // child ends, so the run's own lock is never had.
  const fs::path flock_command = "/usr/bin/flock";
  if (!fs::exists(flock_command)) GTEST_SKIP() << "no flock(1) to hold the folder";
  const char* const kGoneWithout =
      "tarnweld: the folder '.' stays locked by another program; its outputs are written "
      "without the folder's lock\n";
  struct Case {
    const char* mode;
    std::vector<std::string> arguments;
  };
  // With four outputs the lock is still waited for once, and said once.
  const Case cases[] = {{"--exclusive", {"KSEA"}}, {"--shared", {"--csv", "--map", "KSEA"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    clear_dir();
    keep_file("KSEA.sc1", scenery());
    std::vector<std::string> words = {c.mode, ".", TARNWELD_EXECUTABLE};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    const auto start = std::chrono::steady_clock::now();

    const ToolResult result = run_program_in(flock_command, dir(), words);

    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, screen_);
    EXPECT_EQ(result.errors, kGoneWithout);
    EXPECT_EQ(file_bytes("KSEA.FPD"), full_planner_);
    EXPECT_EQ(file_bytes("KSEA.nav"), full_listing_);
    EXPECT_GE(took, std::chrono::milliseconds(kFolderLockWaitMillis));
    EXPECT_LT(took, std::chrono::seconds(10)) << "waited far longer than the lock's wait";
  }
}

TEST_F(OutputsInUseTest, FolderLockHeldBrieflyIsWaitedFor) {
  // Held for less than the wait, as another run holds it: the run waits,
  // then has the lock, and says nothing of it.
  constexpr auto kHeld = std::chrono::milliseconds(kFolderLockWaitMillis / 3);
  keep_file("KSEA.sc1", scenery());
  std::optional<HeldLock> other(dir());
  ASSERT_TRUE(other->locked());
  const auto start = std::chrono::steady_clock::now();
  ToolResult result;
  std::thread running([&] { result = run({"KSEA"}); });
  std::this_thread::sleep_for(kHeld);
  other.reset();
  running.join();

  EXPECT_GE(std::chrono::steady_clock::now() - start, kHeld);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, screen_);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(file_bytes("KSEA.FPD"), full_planner_);
}

TEST_F(OutputsInUseTest, FolderThatCannotBeReadIsWrittenWithoutItsLock) {
  // A folder that may be written and searched but not read: it cannot be
  // opened to be locked, nor its names looked up in another case. The run
  // goes on without the lock, with its names as formed. Root reads every
  // folder, so as root the run is made as another user, who owns it.
  constexpr uid_t kNobody = 65534;
  const fs::path folder = path("unread");
  fs::create_directory(folder);
  write_file(folder / "KSEA.sc1", scenery());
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
  EXPECT_EQ(result.errors, "") << "a folder that cannot be locked is used without a word";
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
