// tarnweld: lists the navaids of an SC1 scenery file.
//   tarnweld [name]   reads name.sc1, writes name.nav and name.FPD
#include <span>
#include <string>

#include "platform/console.h"
#include "run/command_tail.h"
#include "run/run_sequence.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// The command tail as the system passed it: the command line behind the
// program's name, which is quoted or ends at the first blank or tab.
std::string windows_command_tail() {
  std::string_view line = ::GetCommandLineA();
  std::size_t i = 0;
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  return std::string(line.substr(i));
}

}  // namespace
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  tarnweld::Console console = tarnweld::open_console();
#ifdef _WIN32
  const std::string tail = windows_command_tail();
#else
  const std::span<const char* const> arguments(argv + 1,
                                               static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  const std::string tail = tarnweld::command_tail(arguments);
#endif
  const int status = tarnweld::run_program(tail, console);
  tarnweld::close_console(console);
  return status;
}
