// A fixture for tests of runs whose outputs are refused or cut short: one
// whole run of its scenery, made before each test, gives the screen lines,
// the listing and the planner file that every refused run is held against.
//
//   class OutputsInUseTest : public ReferenceRunTest {
//    protected:
//     OutputsInUseTest() : ReferenceRunTest(TARNWELD_EXECUTABLE, scenery) {}
//   };
//   TEST_F(OutputsInUseTest, ...) {
//     keep_file("KSEA.sc1", scenery());
//     const ToolResult result = run({"KSEA"});
//     EXPECT_TRUE(IsScreenThenReports(result.output, {"Permission denied"}));
//   }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/tool_run.h"

namespace tarnweld::support {

// `count` NDB records, the n-th (from 0) of range 10 + n, all on 350 kHz.
[[nodiscard]] std::string ndb_records(int count);

class ReferenceRunTest : public ToolRunTest {
 protected:
  ReferenceRunTest(std::filesystem::path executable, std::string scenery);

  // Runs `KSEA` on the scenery as KSEA.sc1 and keeps what it wrote; the
  // working directory is empty again behind it.
  void SetUp() override;

  [[nodiscard]] const std::string& scenery() const { return scenery_; }

  // Whether `output` is the reference run's screen lines, then the failure
  // reports of `messages` in their order, and nothing more.
  [[nodiscard]] ::testing::AssertionResult IsScreenThenReports(
      const std::string& output, const std::vector<std::string_view>& messages) const;

  std::string screen_;        // the reference run's standard output
  std::string full_listing_;  // its KSEA.nav
  std::string full_planner_;  // its KSEA.FPD

 private:
  std::string scenery_;
};

}  // namespace tarnweld::support
