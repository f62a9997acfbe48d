// Runs under a limit on memory: on the address space, at every 4 KiB from
// below the limit at which the program can be loaded to the one at which it
// completes, and on the stack. Each run ends one of a few clean ways, never
// by a signal or an abort:
//  - the system's loader cannot map the program (exit status 127, its own
//    words on the standard error): no file is touched;
//  - the start-up has too little memory: "\r\nOut of memory\r\n", exit
//    status 7, no file touched; or too little stack: "run-time error
//    R6000", "- stack overflow", exit status 255;
//  - the run has too little: its screen lines as far as they got, the
//    failure report of "Out of memory", exit status 7, and in each output
//    the first bytes of what a full run writes;
//  - the run completes, exactly as without a limit.
// The sanitizers' run-time reserves more address space than any such limit
// allows and grows the stack its own way: there the tests are skipped.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

constexpr bool kSanitized = TARNWELD_SANITIZED;
constexpr rlim_t kKiB = 1024;
constexpr rlim_t kStep = 4 * kKiB;
// A limit the run completes under, far above what it needs.
constexpr rlim_t kAmple = 64 * 1024 * kKiB;
constexpr rlim_t kCoarseStep = 64 * kKiB;
// Past the last failing limit, this many completed runs in a row end a scan.
constexpr int kCompletedInARow = 64;

constexpr std::string_view kStartUpOutOfMemory = "\r\nOut of memory\r\n";
constexpr std::string_view kStackOverflow = "\r\nrun-time error R6000\r\n- stack overflow\r\n";

// The outputs are found in another case than the run forms their names
// ("KSEA" gives KSEA.FPD): a look-up of the folder that failed unseen would
// leave a file of the formed name beside them.
constexpr const char* kPlanner = "ksea.fpd";
constexpr const char* kListing = "ksea.nav";

enum class End { kLoaderRefused, kStartUpFailed, kRunFailed, kCompleted };

struct FullRun {
  std::string screen;
  std::string listing;
  std::string planner;
};

std::string ndb_records(int count) {
  std::string section;
  for (int i = 0; i < count; ++i) {
    section += radio_beacon_record({.kind = static_cast<std::uint8_t>(i % 2 ? kVorKind : 0),
                                    .range = static_cast<std::uint16_t>(3 * i),
                                    .bcd_low = 0x50,
                                    .bcd_high = 0x13,
                                    .east_word = static_cast<std::uint16_t>(40 * i)});
  }
  return section;
}

std::size_t report_size(std::string_view message) {
  return std::string_view("\r\n in line No line number in module TARNWELD at address XXXX:XXXX\r\n")
             .size() +
         message.size();
}

class MemoryLimitTest : public ToolRunTest {
 protected:
  MemoryLimitTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  void SetUp() override {
    if (kSanitized) {
      GTEST_SKIP() << "the sanitizers' run-time needs more address space than any limit here "
                      "allows, and a stack of its own";
    }
    keep_file("KSEA.sc1", scenery_bytes({.title = "LIMITS", .section = ndb_records(400)}));
    put_outputs();
    const ToolResult result = run({"KSEA"});
    ASSERT_EQ(result.exit_status, 0);
    full_ = {result.output, file_bytes(kListing), file_bytes(kPlanner)};
    ASSERT_EQ(full_.planner.size(), 400u * 300u);
    ASSERT_EQ(file_names(), (std::vector<std::string>{"KSEA.sc1", kPlanner, kListing}));
  }

  // Empty outputs of an earlier run, for the run to find and replace.
  void put_outputs() {
    put_file(kPlanner, "");
    put_file(kListing, "");
  }

  // Runs `tarnweld KSEA` under the limit and tells how it ended; a way of
  // ending that is none of the clean ones is a test failure, and so is
  // anything the end left that it must not.
  std::optional<End> run_limited(int resource, rlim_t limit,
                                 const std::vector<EnvironmentVariable>& environment) {
    put_outputs();
    const ToolResult result = run({"KSEA"}, RunOptions{.limits = {{resource, limit}},
                                                       .environment = environment,
                                                       .fixed_layout = true});
    const std::string listing = file_bytes(kListing);
    const std::string planner = file_bytes(kPlanner);
    const auto untouched = [&] {
      return listing.empty() && planner.empty() &&
             file_names() == std::vector<std::string>{"KSEA.sc1", kPlanner, kListing};
    };
    const std::string at = " at a limit of " + std::to_string(limit / kKiB) + " KiB";
    if (result.exit_status == 127 && result.output.empty() && !result.errors.empty() &&
        untouched()) {
      return End::kLoaderRefused;
    }
    if (result.exit_status == 7 && result.output == kStartUpOutOfMemory && untouched()) {
      return End::kStartUpFailed;
    }
    if (result.exit_status == 255 && result.output == kStackOverflow && untouched()) {
      return End::kStartUpFailed;
    }
    if (result.exit_status == 0) {
      EXPECT_EQ(result.output, full_.screen) << at;
      EXPECT_TRUE(listing == full_.listing && planner == full_.planner) << "outputs differ" << at;
      EXPECT_EQ(file_names(), (std::vector<std::string>{"KSEA.sc1", kPlanner, kListing})) << at;
      return End::kCompleted;
    }
    const std::size_t report = report_size("Out of memory");
    if (result.exit_status == 7 && result.output.size() >= report) {
      const std::size_t shown = result.output.size() - report;
      EXPECT_TRUE(IsFailureReport(std::string_view(result.output).substr(shown), "Out of memory"))
          << at;
      EXPECT_EQ(full_.screen.substr(0, shown), result.output.substr(0, shown)) << at;
      EXPECT_EQ(full_.listing.substr(0, listing.size()), listing) << at;
      EXPECT_EQ(full_.planner.substr(0, planner.size()), planner) << at;
      EXPECT_EQ(file_names(), (std::vector<std::string>{"KSEA.sc1", kPlanner, kListing}))
          << "an output looked up in vain" << at;
      return End::kRunFailed;
    }
    ADD_FAILURE() << "exit status " << result.exit_status << at << ", output "
                  << ::testing::PrintToString(result.output) << ", errors "
                  << ::testing::PrintToString(result.errors);
    return std::nullopt;
  }

  FullRun full_;
};

TEST_F(MemoryLimitTest, EveryAddressSpaceLimitEndsCleanly) {
  struct Allocator {
    const char* name;
    std::vector<EnvironmentVariable> environment;
    bool run_fails_somewhere;  // the scan meets the run's own allocations
  };
  // By default the allocator takes 128 KiB more from the system than it
  // is asked for whenever it grows, so that the run's allocations are met
  // by memory the start-up already had. Without that pad every allocation
  // asks the system for what it needs, and so meets the limit itself.
  const Allocator allocators[] = {
      {"the allocator as it is", {}, false},
      {"an allocator without a pad", {{"GLIBC_TUNABLES", "glibc.malloc.top_pad=0"}}, true},
  };
  for (const Allocator& allocator : allocators) {
    SCOPED_TRACE(allocator.name);
    const std::vector<EnvironmentVariable>& env = allocator.environment;
    ASSERT_EQ(run_limited(RLIMIT_AS, kAmple, env), End::kCompleted);
    // The highest limit at which the program cannot be loaded, found by
    // halving: its libraries need some MiB, the run far less beside them.
    rlim_t refused = kAmple;
    rlim_t loaded = kAmple;
    while (refused == loaded) {
      ASSERT_GT(refused, kStep) << "every limit loads the program";
      refused /= 2;
      const std::optional<End> end = run_limited(RLIMIT_AS, refused, env);
      ASSERT_TRUE(end.has_value());
      if (*end != End::kLoaderRefused) loaded = refused;
    }
    while (loaded - refused > kStep) {
      const rlim_t middle = (refused + loaded) / 2 / kStep * kStep;
      const std::optional<End> end = run_limited(RLIMIT_AS, middle, env);
      ASSERT_TRUE(end.has_value());
      (*end == End::kLoaderRefused ? refused : loaded) = middle;
    }
    const rlim_t lowest = refused - kCoarseStep;
    // Up in fine steps to well past the last limit that fails.
    int start_up_failures = 0;
    int run_failures = 0;
    std::optional<rlim_t> last_failing;
    int completed_in_a_row = 0;
    for (rlim_t limit = lowest; completed_in_a_row < kCompletedInARow; limit += kStep) {
      const std::optional<End> end = run_limited(RLIMIT_AS, limit, env);
      ASSERT_TRUE(end.has_value());
      completed_in_a_row = *end == End::kCompleted ? completed_in_a_row + 1 : 0;
      if (*end == End::kStartUpFailed) ++start_up_failures;
      if (*end == End::kRunFailed) ++run_failures;
      if (*end == End::kStartUpFailed || *end == End::kRunFailed) last_failing = limit;
    }
    EXPECT_GT(start_up_failures, 0) << "some limit loads the program, not the run";
    if (allocator.run_fails_somewhere) {
      EXPECT_GT(run_failures, 0) << "no run failed on its way";
    }
    // Both sides of the last limit that fails, again.
    ASSERT_TRUE(last_failing.has_value());
    const std::optional<End> failing = run_limited(RLIMIT_AS, *last_failing, env);
    EXPECT_TRUE(failing == End::kStartUpFailed || failing == End::kRunFailed);
    EXPECT_EQ(run_limited(RLIMIT_AS, *last_failing + kStep, env), End::kCompleted);
  }
}

TEST_F(MemoryLimitTest, StackTooSmallForTheRunIsAStartUpFailure) {
  // The run's stack is touched at its start, kRunStackDepth below the frame
  // of main: every limit that cannot hold it ends the start-up, before any
  // file is opened; the first that can is the first at which the run
  // completes. Above main's frame lie the arguments, the environment and
  // what the system and the loader put there.
  rlim_t environment = 0;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    environment += std::string_view(*variable).size() + 1;
  }
  const rlim_t above_main = 64 * kKiB + environment;
  // The system starts no program whose arguments and environment take more
  // than a quarter of its stack.
  const rlim_t lowest = std::max(32 * kKiB, (4 * environment / kStep + 1) * kStep);
  std::optional<rlim_t> first_completing;
  for (rlim_t limit = lowest; limit <= kRunStackDepth + above_main; limit += kStep) {
    const std::optional<End> end = run_limited(RLIMIT_STACK, limit, {});
    ASSERT_TRUE(end.has_value());
    if (*end == End::kCompleted) {
      first_completing = limit;
      break;
    }
    ASSERT_EQ(end, End::kStartUpFailed) << "at a stack of " << limit / kKiB << " KiB";
  }
  ASSERT_TRUE(first_completing.has_value()) << "no stack limit tried lets the run complete";
  EXPECT_GT(*first_completing, kRunStackDepth) << "the run's stack was not touched whole";
  EXPECT_EQ(run_limited(RLIMIT_STACK, *first_completing - kStep, {}), End::kStartUpFailed);
}

// The stack's guard (a handler of the fault on a stack of its own) is set
// and reset only where the limits leave the stack's growth in doubt: under
// a stack limit of kAmpleStack and no limit on the address space the stack
// is touched bare; a KiB less, or any address space limit, and it is
// guarded. Either way the run completes. Seen in the system calls.
TEST_F(MemoryLimitTest, StackIsGuardedOnlyWhereTheLimitsLeaveItInDoubt) {
  const std::filesystem::path tracer = "/usr/bin/strace";
  if (!std::filesystem::exists(tracer)) GTEST_SKIP() << "strace is not installed";
  struct Case {
    const char* name;
    std::vector<ResourceLimit> limits;
    bool guarded;
  };
  const Case cases[] = {
      {"an ample stack", {{RLIMIT_STACK, kAmpleStack}}, false},
      {"a stack of no limit", {{RLIMIT_STACK, RLIM_INFINITY}}, false},
      {"a KiB below the ample stack", {{RLIMIT_STACK, kAmpleStack - kKiB}}, true},
      {"an ample stack in a limited address space",
       {{RLIMIT_STACK, kAmpleStack}, {RLIMIT_AS, 1024 * 1024 * kKiB}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_outputs();
    const std::string trace = path("trace.txt").string();
    const ToolResult result = run_program_in(
        tracer, dir(),
        {"-f", "-qq", "-o", trace, "-e", "trace=sigaltstack", TARNWELD_EXECUTABLE, "KSEA"},
        RunOptions{.limits = c.limits});
    if (result.exit_status != 0 && result.errors.find("PTRACE") != std::string::npos) {
      GTEST_SKIP() << "the system lets no process be traced here: " << result.errors;
    }
    ASSERT_EQ(result.exit_status, 0) << result.errors;
    EXPECT_EQ(result.output, full_.screen);
    EXPECT_EQ(file_bytes(kPlanner), full_.planner);
    const bool set = file_bytes("trace.txt").find("sigaltstack(") != std::string::npos;
    EXPECT_EQ(set, c.guarded);
    std::filesystem::remove(path("trace.txt"));
  }
}

}  // namespace
}  // namespace tarnweld::support
