// Takes command lines made by the fuzzer through the option parser and the
// base-name rule, as the program's start takes its arguments.
//
// The input: its first byte's lowest bit chooses the system (0 POSIX, 1
// Windows, whose own help word is "/?"); the rest are the arguments behind
// the program's name, separated by zero bytes (which no argument can hold).
//
// The rules checked, as the help and the manual state them:
//   - a word that begins with "-" and is not "-" alone is an option wherever
//     it stands; the first "--" ends the options, and every word behind it is
//     a name's word, however it begins;
//   - an option the table does not hold is a usage error naming the first
//     such word; else --help, -h (or the system's help word) ask for the
//     help; else --version for the version; else the run;
//   - --csv and --map among the options ask for the table and the map;
//   - with no word left but options, the run asks for the base name at the
//     prompt; when the first word left is a plain name (letters, digits,
//     ".", "_", "-" and "/", not ending in ".sc1"), it is the base name,
//     upper-cased, whatever the words behind it hold.
// The sanitizers catch the rest: no crash, no undefined behaviour, no leak.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "run/command_tail.h"
#include "run/options.h"

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_words: %s\n", what.c_str());
  __builtin_trap();
}

// What a command line asks for.
struct WordsOutcome {
  tarnweld::OptionAction action = tarnweld::OptionAction::kRun;
  bool csv = false;
  bool map = false;
  std::string unknown;  // for a usage error: the option it names
  // For a run: the base name, or none when the run asks for it at the prompt.
  std::optional<std::string> base_name;
};

// The one place that knows how the program's start goes from its arguments
// to the options and the base name.
WordsOutcome outcome_of(std::span<const std::string> arguments, std::string_view help_word) {
  std::vector<const char*> pointers;
  pointers.reserve(arguments.size());
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const tarnweld::CommandLine line = tarnweld::joined_command_line(pointers);
  const tarnweld::CommandOptions options = tarnweld::parse_options(line.words, help_word);
  WordsOutcome outcome{options.action, options.extra.csv, options.extra.map, options.unknown, {}};
  if (options.action == tarnweld::OptionAction::kRun) {
    const std::vector<std::string> words = tarnweld::split_command_tail(
        tarnweld::tail_without_options(line, options), tarnweld::kCommandWordLimit);
    if (!words.empty()) outcome.base_name = words.front();
  }
  return outcome;
}

bool is_known_option(std::string_view word) {
  for (const tarnweld::OptionWord& option : tarnweld::kOptionWords) {
    if (option.word == word) return true;
  }
  return false;
}

bool is_plain_name(std::string_view word, bool windows) {
  if (word.empty() || (windows && word.front() == '/')) return false;
  for (const char c : word) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-' || c == '/';
    if (!plain) return false;
  }
  if (word.size() >= 4) {
    std::string end(word.substr(word.size() - 4));
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (end == ".sc1") return false;
  }
  return true;
}

std::string upper_case(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return upper;
}

const char* action_name(tarnweld::OptionAction action) {
  switch (action) {
    case tarnweld::OptionAction::kRun:
      return "the run";
    case tarnweld::OptionAction::kHelp:
      return "the help";
    case tarnweld::OptionAction::kVersion:
      return "the version";
    case tarnweld::OptionAction::kUsageError:
      return "a usage error";
  }
  return "nothing known";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool windows = (data[0] & 1U) != 0;
  const std::string_view help_word = windows ? "/?" : "";
  std::vector<std::string> arguments;
  if (size > 1) {
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    for (;;) {
      const std::size_t end = rest.find('\0');
      arguments.emplace_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }

  // What the rules above ask for.
  std::string unknown;
  bool help = false;
  bool version = false;
  bool csv = false;
  bool map = false;
  bool other_system_word = false;  // a word a system may take as its own option
  std::vector<std::string_view> name_words;
  bool options_ended = false;
  for (const std::string& word : arguments) {
    if (options_ended) {
      name_words.push_back(word);
    } else if (word == "--") {
      options_ended = true;
    } else if (!help_word.empty() && word == help_word) {
      help = true;
    } else if (word.size() > 1 && word.front() == '-') {
      if (!is_known_option(word)) {
        if (unknown.empty()) unknown = word;
      }
      help = help || word == "--help" || word == "-h";
      version = version || word == "--version";
      csv = csv || word == "--csv";
      map = map || word == "--map";
    } else {
      other_system_word = other_system_word || (windows && word.starts_with('/'));
      name_words.push_back(word);
    }
  }
  const WordsOutcome got = outcome_of(arguments, help_word);

  using tarnweld::OptionAction;
  OptionAction expected = OptionAction::kRun;
  if (!unknown.empty()) {
    expected = OptionAction::kUsageError;
  } else if (help) {
    expected = OptionAction::kHelp;
  } else if (version) {
    expected = OptionAction::kVersion;
  }
  // A word such as "/h" may be the help on a system that takes it so.
  const bool help_instead = expected != OptionAction::kUsageError && other_system_word &&
                            got.action == OptionAction::kHelp;
  if (got.action != expected && !help_instead) {
    finding(std::string("the words ask for ") + action_name(expected) + ", but gave " +
            action_name(got.action));
  }
  if (expected == OptionAction::kUsageError && got.unknown != unknown) {
    finding("the usage error names " + got.unknown + ", not the first unknown option " + unknown);
  }
  if (got.csv != csv || got.map != map) finding("--csv or --map taken otherwise than asked");
  if (got.action != OptionAction::kRun) return 0;

  if (name_words.empty()) {
    if (got.base_name) finding("options alone gave the base name " + *got.base_name);
    return 0;
  }
  if (is_plain_name(name_words.front(), windows)) {
    const std::string expected_name = upper_case(name_words.front());
    if (got.base_name != expected_name) {
      finding("the name word " + std::string(name_words.front()) + " gave the base name " +
              got.base_name.value_or("(the prompt)"));
    }
  }
  return 0;
}
