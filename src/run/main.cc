// tarnweld: lists the navaids of an SC1 scenery file.
//   tarnweld [--csv] [--map] [--] [name]   reads name.sc1, writes name.nav and name.FPD
//   tarnweld --help | --version            answers, and touches no file
#include <string>

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/process.h"
#include "run/options.h"
#include "run/run_sequence.h"
#include "run/usage.h"

int main(int argc, char** argv) {
  // The stack and the memory the program needs, before it makes any text.
  if (const int failed = tarnweld::prepare_process(); failed != 0) return failed;
  const tarnweld::CommandLine line = tarnweld::process_command_line(argc, argv);
  const std::string_view help_word = tarnweld::system_help_word();
  const tarnweld::CommandOptions options = tarnweld::parse_options(line.words, help_word);
  // The help, the version and a usage error open no console and no file.
  if (options.action != tarnweld::OptionAction::kRun) {
    return tarnweld::answer_options(options, help_word);
  }
  // Closed standard streams on the null device, so that no file of the run
  // takes their place; the answers above say a closed output is a refusal.
  if (const int failed = tarnweld::prepare_standard_streams(); failed != 0) return failed;
  tarnweld::Console console = tarnweld::open_console();
  const int status =
      tarnweld::run_program(tarnweld::tail_without_options(line, options), console, options.extra);
  tarnweld::close_console(console);
  return status;
}
