#include <cstddef>
#include <span>

#include "platform/command_line.h"

// On POSIX the system hands over separate arguments; the tail is made of them.

namespace tarnweld {

std::string command_tail(std::span<const char* const> arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  return tail;
}

std::string process_command_tail(int argc, char** argv) {
  const std::span<const char* const> arguments(argv + 1,
                                               static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return command_tail(arguments);
}

}  // namespace tarnweld
