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
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnweld {

// The outputs a run writes besides the listing and the planner file, as the
// options ask for them: --csv the table <name>.csv, --map the map <name>.svg.
struct ExtraOutputs {
  bool csv = false;
  bool map = false;
};

enum class OptionEffect { kCsv, kMap, kHelp, kVersion, kEndOfOptions };

// An option: its words, as they must be typed, what it does, and what the
// help says of it. The help and the usage line are made of these rows, so
// that no option is left out of them.
struct OptionRow {
  std::string_view word;        // in the usage line, the help and the parse
  std::string_view short_word;  // a second spelling, shown before `word`; "" for none
  OptionEffect effect;
  std::string_view help;  // the help's words for it
};

inline constexpr OptionRow kOptions[] = {
    {"--csv", "", OptionEffect::kCsv, "also write name.csv, the navaids as a table"},
    {"--map", "", OptionEffect::kMap, "also write name.svg, the navaids on a map"},
    {"--help", "-h", OptionEffect::kHelp, "show this help and exit"},
    {"--version", "", OptionEffect::kVersion, "show the version and exit"},
    {"--", "", OptionEffect::kEndOfOptions, "end the options: a name behind it may begin with -"},
};

enum class OptionAction { kRun, kHelp, kVersion, kUsageError };

struct CommandOptions {
  OptionAction action = OptionAction::kRun;
  ExtraOutputs extra;
  std::string unknown;             // for a usage error: the first unknown option, as typed
  std::vector<std::size_t> taken;  // the words taken as options, "--" among them, by index
};

// What the words ask for. `system_help_words` are more words for the help,
// the system's own (system_help_words()), matched with the case of a to z
// ignored.
[[nodiscard]] CommandOptions parse_options(
    std::span<const std::string> words, std::span<const std::string_view> system_help_words = {});

// The word the base name is taken from: the first of `words` that `options`
// did not take, as it stands; nothing when there is none. Example: {"--csv",
// "ksea", "other"} gives "ksea".
[[nodiscard]] std::optional<std::string_view> name_word(std::span<const std::string> words,
                                                        const CommandOptions& options);

}  // namespace tarnweld
