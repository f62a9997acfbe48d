// The programs a Wine test starts itself: Wine's own loader, to start a
// Windows program of the tests' (start_process, output_holder), and the
// Windows build's path as such a program names it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tarnweld::support {

// Wine's own program loader; empty when none is found.
inline std::string wine_loader_path() {
  for (const char* candidate : {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/bin/wine"}) {
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return {};
}

// TARNWELD_WINDOWS_EXE on Wine's drive Z:, the POSIX root.
inline std::string windows_path_of_tool() {
  return std::string("Z:") + std::getenv("TARNWELD_WINDOWS_EXE");
}

// Why a Windows parent cannot start tarnweld.exe here, or "" when it can:
// start_process is built with the MinGW compiler, and started by Wine's
// loader.
inline std::string windows_parent_refusal() {
  if (std::string(TARNWELD_WINE_START_PROCESS).empty()) {
    return "no MinGW compiler was found to build the program that starts tarnweld.exe";
  }
  if (wine_loader_path().empty()) return "no Wine loader found to start a Windows parent";
  return {};
}

}  // namespace tarnweld::support
