// The options of the command line, taken from its words as the system splits
// them, before anything is upper-cased, so that they match as typed.
//
// A word that begins with "-", but is not "-" alone, is an option wherever it
// stands, also behind the base name; the word "--" ends the options, and the
// words behind it are left to the base-name rule as they are, as are all
// words that are no option. A word the table below does not hold is an
// unknown option. What the command line asks for: a usage error when it
// holds an unknown option (the first one is named), else the help when it
// asks for it, else the version, else the run.
//
// Example: {"ksea", "--csv"} asks for a run with the table, and leaves word
// 0, "ksea", to the base-name rule; {"--", "--odd"} asks for a run and leaves
// "--odd"; {"--version", "-x"} is a usage error naming "-x".
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"

namespace tarnweld {

// The outputs a run writes besides the listing and the planner file, as the
// options ask for them: --csv the table <name>.csv, --map the map <name>.svg.
struct ExtraOutputs {
  bool csv = false;
  bool map = false;
};

enum class OptionEffect { kCsv, kMap, kHelp, kVersion };

struct OptionWord {
  std::string_view word;
  OptionEffect effect;
};

// The options, as they must be typed.
inline constexpr OptionWord kOptionWords[] = {
    {"--csv", OptionEffect::kCsv},         {"--map", OptionEffect::kMap},
    {"--help", OptionEffect::kHelp},       {"-h", OptionEffect::kHelp},
    {"--version", OptionEffect::kVersion},
};

// The word that ends the options.
inline constexpr std::string_view kEndOfOptions = "--";

enum class OptionAction { kRun, kHelp, kVersion, kUsageError };

struct CommandOptions {
  OptionAction action = OptionAction::kRun;
  ExtraOutputs extra;
  std::string unknown;             // for a usage error: the first unknown option, as typed
  std::vector<std::size_t> taken;  // the words taken as options, "--" among them, by index
};

// What the words ask for. `system_help_word` is one more word for the help,
// the system's own (system_help_word(): "/?" on Windows), or none.
[[nodiscard]] CommandOptions parse_options(std::span<const std::string> words,
                                           std::string_view system_help_word = {});

// The command tail the base name is taken from: `line`'s tail without the
// words taken as options, each cut out of it where it stands; the blanks
// around them stay. With no word taken, the tail itself, byte for byte.
// Example: the tail "--csv ksea" without its word 0 is " ksea".
[[nodiscard]] std::string tail_without_options(const CommandLine& line,
                                               const CommandOptions& options);

}  // namespace tarnweld
