#include "support/source_tree.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarnweld::support {
namespace {

const std::filesystem::path kSourceTree = TARNWELD_SOURCE_TREE;
const std::filesystem::path kPython = "/usr/bin/python3";
const std::filesystem::path kScripts = kSourceTree / "tests" / "e2e";

}  // namespace

std::string source_tree_file(const std::filesystem::path& relative) {
  const std::optional<std::string> bytes = read_file_bytes(kSourceTree / relative);
  EXPECT_TRUE(bytes.has_value()) << "cannot read " << relative;
  return bytes.value_or(std::string());
}

bool python_available() { return std::filesystem::exists(kPython); }

ToolResult run_python_check(std::string_view script, const std::filesystem::path& working_dir,
                            const std::vector<std::string>& arguments) {
  std::vector<std::string> all{(kScripts / script).string()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return run_program_in(kPython, working_dir, all);
}

}  // namespace tarnweld::support
