#include <cstddef>
#include <span>

#include "platform/command_line.h"

// On POSIX the system hands over separate arguments: they are the words, and
// the tail is made of them.

namespace tarnweld {

CommandLine joined_command_line(std::span<const char* const> arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line.tail += ' ';
    const std::size_t begin = line.tail.size();
    line.tail += arguments[i];
    line.words.emplace_back(arguments[i]);
    line.places.push_back({begin, line.tail.size()});
  }
  return line;
}

CommandLine process_command_line(int argc, char** argv) {
  const std::span<const char* const> arguments(argv + 1,
                                               static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return joined_command_line(arguments);
}

std::string_view system_help_word() { return {}; }

}  // namespace tarnweld
