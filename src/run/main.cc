// tarnweld: lists the navaids of an SC1 scenery file.
//   tarnweld [--csv] [--map] [name]   reads name.sc1, writes name.nav and name.FPD,
//                                     and with --csv name.csv, with --map name.svg
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "platform/console.h"
#include "run/run_sequence.h"

namespace {

// Takes the words --csv and --map out of the tail; the tail stays as it is
// when it holds neither.
std::string take_output_options(const std::string& tail, tarnweld::ExtraOutputs& extra) {
  std::string rest;
  bool taken = false;
  std::size_t i = 0;
  while (i < tail.size()) {
    const std::size_t end = std::min(tail.find_first_of(" \t", i), tail.size());
    const std::string_view word = std::string_view(tail).substr(i, end - i);
    if (word == "--csv" || word == "--map") {
      (word == "--csv" ? extra.csv : extra.map) = true;
      taken = true;
    } else if (!word.empty()) {
      if (!rest.empty()) rest += ' ';
      rest += word;
    }
    i = end + 1;
  }
  return taken ? rest : tail;
}

}  // namespace

int main(int argc, char** argv) {
  tarnweld::Console console = tarnweld::open_console();
  tarnweld::ExtraOutputs extra;
  const std::string tail = take_output_options(tarnweld::process_command_tail(argc, argv), extra);
  const int status = tarnweld::run_program(tail, console, extra);
  tarnweld::close_console(console);
  return status;
}
