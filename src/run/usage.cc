#include "run/usage.h"

#include "errors/run_error.h"
#include "platform/manual_page.h"
#include "platform/standard_streams.h"
#include "run/version.h"

namespace tarnweld {
namespace {

// An option's line of the help: the words, then what they do in the column
// the other lines use.
std::string option_line(std::string_view words, std::string_view effect) {
  constexpr std::size_t kEffectColumn = 18;
  std::string line = "  ";
  line += words;
  line.resize(kEffectColumn, ' ');
  line += effect;
  line += '\n';
  return line;
}

}  // namespace

std::string help_text(std::string_view system_help_word) {
  std::string help_words = "-h, --help";
  if (!system_help_word.empty()) help_words.append(", ").append(system_help_word);
  std::string text(kUsageLine);
  text +=
      "\n"
      "\n"
      "Lists the radio navigation aids of a flight-simulator scenery file in the SC1\n"
      "format: reads name.sc1 and writes beside it name.nav, a text listing of every\n"
      "navaid, and name.FPD, a 300-byte planner record for each NDB and VOR. The name\n"
      "is upper-cased; without one, tarnweld asks for it.\n"
      "\n";
  text += option_line("--csv", "also write name.csv, the navaids as a table");
  text += option_line("--map", "also write name.svg, the navaids on a map");
  text += option_line(help_words, "show this help and exit");
  text += option_line("--version", "show the version and exit");
  text += option_line("--", "end the options: a name behind it may begin with -");
  text +=
      "\n"
      "Exit status: 0 done, 2 usage error, 130 break (Ctrl+C), else the error number\n"
      "The manual: ";
  text.append(manual_reference()).append("\n");
  return text;
}

std::string usage_error_text(std::string_view unknown) {
  std::string text = "tarnweld: unknown option '";
  text += unknown;
  text += "'\n";
  text += kUsageLine;
  text += '\n';
  return text;
}

int answer_options(const CommandOptions& options, std::string_view system_help_word) {
  if (options.action == OptionAction::kUsageError) {
    // Nothing is left to say when the standard error refuses the report.
    // The option is a word the user may not have written (a file name
    // pasted from elsewhere): on a terminal its control bytes show as glyphs.
    (void)write_standard_text(
        StandardStream::kError,
        usage_error_text(standard_name_text(StandardStream::kError, options.unknown)));
    return kUsageExitStatus;
  }
  const bool help = options.action == OptionAction::kHelp;
  std::string text = help ? help_text(system_help_word) : std::string(kVersionText) + '\n';
  const int refused = write_standard_text(StandardStream::kOutput, text);
  if (refused == 0) return 0;
  std::string report = "tarnweld: the ";
  report += help ? "help" : "version";
  report += " could not be written to the standard output: ";
  report += error_message(refused);
  report += '\n';
  (void)write_standard_text(StandardStream::kError, report);
  return refused;
}

}  // namespace tarnweld
