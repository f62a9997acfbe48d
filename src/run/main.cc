// tarnweld: lists the navaids of an SC1 scenery file.
//   tarnweld [name]   reads name.sc1, writes name.nav and name.FPD
#include <string>

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/process.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  if (const int failed = tarnweld::prepare_process(); failed != 0) return failed;
  tarnweld::Console console = tarnweld::open_console();
  const std::string tail = tarnweld::process_command_tail(argc, argv);
  const int status = tarnweld::run_program(tail, console);
  tarnweld::close_console(console);
  return status;
}
