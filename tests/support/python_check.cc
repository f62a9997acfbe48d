#include "support/python_check.h"

namespace tarnweld::support {
namespace {

const std::filesystem::path kPython = "/usr/bin/python3";
const std::filesystem::path kScripts = std::filesystem::path(TARNWELD_TESTS_DIR) / "e2e";

}  // namespace

bool python_available() { return std::filesystem::exists(kPython); }

ToolResult run_python_check(std::string_view script, const std::filesystem::path& working_dir,
                            const std::vector<std::string>& arguments) {
  std::vector<std::string> all{(kScripts / script).string()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return run_program_in(kPython, working_dir, all);
}

}  // namespace tarnweld::support
