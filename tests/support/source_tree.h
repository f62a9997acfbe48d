// What the end-to-end tests take from the source tree: its files (the
// example scenery, the golden files) and its checks written in Python,
// which read what a run wrote with Python's csv and xml modules or render a
// picture. The checks run with Debian's python3, which the tests install,
// rather than another found first on the path:
//
//   const std::string golden = source_tree_file("tests/golden/KSEA.nav");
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

// The bytes of a file of the source tree, `relative` to its top; the test
// fails when it cannot be read.
[[nodiscard]] std::string source_tree_file(const std::filesystem::path& relative);

// Whether Debian's python3 is there.
[[nodiscard]] bool python_available();

// Runs the script `script` of tests/e2e/ in `working_dir` with `arguments`.
[[nodiscard]] ToolResult run_python_check(std::string_view script,
                                          const std::filesystem::path& working_dir,
                                          const std::vector<std::string>& arguments);

}  // namespace tarnweld::support
