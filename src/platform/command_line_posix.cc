#include <cstddef>

#include "platform/command_line.h"

// On POSIX the system hands over the words themselves.

namespace tarnweld {

std::vector<std::string> process_command_words(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  return words;
}

std::span<const std::string_view> system_help_words() { return {}; }

std::string_view system_manual_line() {
  return "The manual: man tarnweld (in the sources: doc/tarnweld.1)";
}

}  // namespace tarnweld
