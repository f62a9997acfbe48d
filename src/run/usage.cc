#include "run/usage.h"

#include "errors/run_error.h"
#include "platform/command_line.h"
#include "platform/standard_streams.h"
#include "run/version.h"

namespace tarnweld {
namespace {

// An option's line of the help: the words, then what they do in the column
// the other lines use; words that reach that column have it on a line of
// its own.
std::string option_line(std::string_view words, std::string_view effect) {
  constexpr std::size_t kEffectColumn = 18;
  std::string line = "  ";
  line += words;
  if (line.size() + 2 > kEffectColumn) {  // two blanks at least before the column
    line += '\n';
    line.append(kEffectColumn, ' ');
  } else {
    line.resize(kEffectColumn, ' ');
  }
  line += effect;
  line += '\n';
  return line;
}

}  // namespace

std::string usage_line() {
  std::string line = "Usage: tarnweld";
  for (const OptionRow& option : kOptions) line.append(" [").append(option.word).append("]");
  line += " [name]";
  return line;
}

std::string help_text(std::span<const std::string_view> system_help_words,
                      std::string_view manual_line) {
  std::string text = usage_line();
  text +=
      "\n"
      "\n"
      "Lists the radio navigation aids of a flight-simulator scenery file in the SC1\n"
      "format: reads name.sc1 and writes beside it name.nav, a text listing of every\n"
      "navaid, and name.FPD, a 300-byte planner record for each NDB and VOR. The name\n"
      "is upper-cased; without one, tarnweld asks for it. Give the name without .sc1\n"
      "(KSEA.sc1 is refused); a scenery that does not exist is created empty, and\n"
      "the standard error says so.\n"
      "\n";
  for (const OptionRow& option : kOptions) {
    std::string words(option.short_word);
    if (!words.empty()) words += ", ";
    words += option.word;
    if (option.effect == OptionEffect::kHelp) {
      for (const std::string_view word : system_help_words) words.append(", ").append(word);
    }
    text += option_line(words, option.help);
  }
  text +=
      "\n"
      "Exit status: 0 done, 2 usage error, 130 break (Ctrl+C), else the error number\n";
  text += manual_line;
  text += '\n';
  return text;
}

std::string usage_error_text(std::string_view unknown) {
  std::string text = "tarnweld: unknown option '";
  text += unknown;
  text += "'\n";
  text += usage_line();
  text += '\n';
  return text;
}

int answer_options(const CommandOptions& options,
                   std::span<const std::string_view> system_help_words) {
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
  std::string text =
      help ? help_text(system_help_words, system_manual_line()) : std::string(kVersionText) + '\n';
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
