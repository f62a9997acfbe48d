// Runs started with standard streams closed, as a shell's `<&-`, `>&-` and
// `2>&-` leave them: the files of the run never take their places, so
// nothing meant for the screen lands in the listing or the planner file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/run_sequence.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

class StandardStreamsTest : public ToolRunTest {
 protected:
  StandardStreamsTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

constexpr std::size_t kHeadingLines = 12;
constexpr std::size_t kPlannerRecordSize = 300;

TEST_F(StandardStreamsTest, ClosedStreamsKeepReportsOutOfTheOutputs) {
  // Three NDB records, the third cut short: two lines and two planner
  // records, then error 5 and its report.
  std::string section;
  for (int i = 0; i < 3; ++i) {
    section += radio_beacon_record(
        {.range = static_cast<std::uint16_t>(10 + i), .bcd_low = 0x50, .bcd_high = 0x03});
  }
  section.resize(2 * 20 + 10);
  const std::string scenery = scenery_bytes({.title = "SEATTLE", .section = section});
  struct Case {
    const char* name;
    std::vector<int> closed;
  };
  const Case cases[] = {
      // The planner file would be opened on descriptor 1, the listing on 2.
      {"input and output closed", {0, 1}},
      {"output closed", {1}},
      {"all three closed", {0, 1, 2}},
      {"error closed", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("A.sc1", scenery);

    const ToolResult result = run({"a"}, RunOptions{.closed_streams = c.closed});

    EXPECT_EQ(result.exit_status, 5);
    const std::string planner = file_bytes("A.FPD");
    EXPECT_EQ(planner.size(), 2 * kPlannerRecordSize);
    EXPECT_EQ(planner.find("Illegal function call"), std::string::npos);
    const std::vector<std::string> lines = crlf_lines(file_bytes("A.nav"));
    EXPECT_EQ(lines.size(), kHeadingLines + 2);
    EXPECT_EQ(file_bytes("A.nav").find("Illegal function call"), std::string::npos);
    EXPECT_EQ(file_names(), (std::vector<std::string>{"A.FPD", "A.nav", "A.sc1"}));
    const bool output_open = std::find(c.closed.begin(), c.closed.end(), 1) == c.closed.end();
    if (output_open) {
      EXPECT_NE(result.output.find("\r\nIllegal function call in line"), std::string::npos)
          << result.output;
    } else {
      EXPECT_EQ(result.output, "");
    }
  }
}

}  // namespace
}  // namespace tarnweld::support
