#include "support/reference_run.h"

#include <algorithm>
#include <utility>

#include "support/scenery_builder.h"

namespace tarnweld::support {

std::string ndb_records(int count) {
  std::string section;
  for (int i = 0; i < count; ++i) {
    section += radio_beacon_record(
        {.range = static_cast<std::uint16_t>(10 + i), .bcd_low = 0x50, .bcd_high = 0x03});
  }
  return section;
}

ReferenceRunTest::ReferenceRunTest(std::filesystem::path executable, std::string scenery)
    : ToolRunTest(std::move(executable)), scenery_(std::move(scenery)) {}

void ReferenceRunTest::SetUp() {
  keep_file("KSEA.sc1", scenery_);
  const ToolResult reference = run({"KSEA"});
  ASSERT_EQ(reference.exit_status, 0) << reference.output;
  screen_ = reference.output;
  full_listing_ = file_bytes("KSEA.nav");
  full_planner_ = file_bytes("KSEA.FPD");
  clear_dir();
}

::testing::AssertionResult ReferenceRunTest::IsScreenThenReports(
    const std::string& output, const std::vector<std::string_view>& messages) const {
  if (output.substr(0, screen_.size()) != screen_) {
    return ::testing::AssertionFailure()
           << "screen lines differ: " << ::testing::PrintToString(output);
  }
  std::string_view reports = std::string_view(output).substr(screen_.size());
  for (const std::string_view message : messages) {
    // A report's two line ends, its words and its location, behind the message.
    const std::size_t size =
        std::string_view("\r\n in line No line number in module TARNWELD at address 0000:0000\r\n")
            .size() +
        message.size();
    auto one = IsFailureReport(reports.substr(0, size), message);
    if (!one) return one << " in " << ::testing::PrintToString(std::string(reports));
    reports.remove_prefix(std::min(size, reports.size()));
  }
  if (!reports.empty()) {
    return ::testing::AssertionFailure() << "more behind the reports: " << reports;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tarnweld::support
