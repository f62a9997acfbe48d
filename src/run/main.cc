// tarnweld: lists the navaids of an SC1 scenery file.
//   tarnweld [--csv] [--map] [--] [name]   reads name.sc1, writes name.nav and name.FPD
//   tarnweld --help | --version            answers, and touches no file
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/process.h"
#include "run/options.h"
#include "run/run_sequence.h"
#include "run/usage.h"

int main(int argc, char** argv) {
  // The stack and the memory the program needs, before it makes any text.
  if (const int failed = tarnweld::prepare_process(); failed != 0) return failed;
  const std::vector<std::string> words = tarnweld::process_command_words(argc, argv);
  const std::span<const std::string_view> help_words = tarnweld::system_help_words();
  const tarnweld::CommandOptions options = tarnweld::parse_options(words, help_words);
  // The help, the version and a usage error open no console and no file.
  if (options.action != tarnweld::OptionAction::kRun) {
    return tarnweld::answer_options(options, help_words);
  }
  // Closed standard streams on the null device, so that no file of the run
  // takes their place; the answers above say a closed output is a refusal.
  if (const int failed = tarnweld::prepare_standard_streams(); failed != 0) return failed;
  tarnweld::Console console = tarnweld::open_console();
  const int status =
      tarnweld::run_program(tarnweld::name_word(words, options), console, options.extra);
  tarnweld::close_console(console);
  return status;
}
