// tarnweld: lists the navaids of an SC1 scenery file.
//   tarnweld [name]   reads name.sc1, writes name.nav and name.FPD
#include <span>

#include "platform/console.h"
#include "run/command_tail.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  tarnweld::Console console = tarnweld::open_console();
  const std::span<const char* const> arguments(argv + 1,
                                               static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return tarnweld::run_program(tarnweld::command_tail(arguments), console);
}
