// The checks written in Python (they read what a run wrote with Python's
// csv and xml modules, or render a picture), run with Debian's python3,
// which the tests install, rather than another found first on the path:
//
//   if (!python_available()) GTEST_SKIP() << kNoPython;
//   const ToolResult check = run_python_check("csv_matches_listing.py", dir(), {"KSEA"});
//   EXPECT_EQ(check.exit_status, 0) << check.output << check.errors;
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/tool_run.h"

namespace tarnweld::support {

inline constexpr std::string_view kNoPython = "no /usr/bin/python3 (Debian: python3)";

// Whether Debian's python3 is there.
[[nodiscard]] bool python_available();

// Runs the script `script` of tests/e2e/ in `working_dir` with `arguments`.
[[nodiscard]] ToolResult run_python_check(std::string_view script,
                                          const std::filesystem::path& working_dir,
                                          const std::vector<std::string>& arguments);

}  // namespace tarnweld::support
