// The options taken from the command line's words, what they ask for, and
// the word left to the base-name rule.
#include "run/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnweld {
namespace {

using Words = std::vector<std::string>;
using Taken = std::vector<std::size_t>;

struct Case {
  const char* name;
  Words words;
  OptionAction action;
  bool csv = false;
  bool map = false;
  std::string unknown = {};
  Taken taken = {};
};

void expect_options(const Case& c, std::span<const std::string_view> system_help_words = {}) {
  SCOPED_TRACE(c.name);
  const CommandOptions options = parse_options(c.words, system_help_words);
  EXPECT_EQ(options.action, c.action);
  EXPECT_EQ(options.extra.csv, c.csv);
  EXPECT_EQ(options.extra.map, c.map);
  EXPECT_EQ(options.unknown, c.unknown);
  EXPECT_EQ(options.taken, c.taken);
}

TEST(ParseOptions, TheWorkedExamples) {
  expect_options(
      {"an option behind the name", {"ksea", "--csv"}, OptionAction::kRun, true, false, "", {1}});
  expect_options(
      {"-- ends the options", {"--", "--odd"}, OptionAction::kRun, false, false, "", {0}});
  expect_options({"an unknown option wins over --version",
                  {"--version", "-x"},
                  OptionAction::kUsageError,
                  false,
                  false,
                  "-x",
                  {0, 1}});
}

TEST(ParseOptions, OptionsStandAnywhereBeforeTheEnd) {
  const Case cases[] = {
      {"no word", {}, OptionAction::kRun},
      {"a name alone", {"ksea"}, OptionAction::kRun},
      {"a name and a second word", {"ksea", "other"}, OptionAction::kRun},
      {"--csv before the name", {"--csv", "ksea"}, OptionAction::kRun, true, false, "", {0}},
      {"both outputs, either order",
       {"--map", "ksea", "--csv"},
       OptionAction::kRun,
       true,
       true,
       "",
       {0, 2}},
      {"an option given twice", {"--map", "--map"}, OptionAction::kRun, false, true, "", {0, 1}},
      {"options alone: a run at the prompt", {"--csv"}, OptionAction::kRun, true, false, "", {0}},
      {"- alone is a name", {"-"}, OptionAction::kRun},
      {"- alone beside an option", {"-", "--csv"}, OptionAction::kRun, true, false, "", {1}},
      {"an empty word is no option", {""}, OptionAction::kRun},
      {"a word with a - inside is a name", {"k-sea"}, OptionAction::kRun},
  };
  for (const Case& c : cases) expect_options(c);
}

TEST(ParseOptions, DoubleDashEndsTheOptions) {
  const Case cases[] = {
      {"a name that begins with -", {"--", "-x"}, OptionAction::kRun, false, false, "", {0}},
      {"--help behind it is a name", {"--", "--help"}, OptionAction::kRun, false, false, "", {0}},
      {"a second -- is a name", {"--", "--"}, OptionAction::kRun, false, false, "", {0}},
      {"options before it count",
       {"--csv", "--", "--map"},
       OptionAction::kRun,
       true,
       false,
       "",
       {0, 1}},
      {"behind the name", {"ksea", "--", "-x"}, OptionAction::kRun, false, false, "", {1}},
  };
  for (const Case& c : cases) expect_options(c);
}

TEST(ParseOptions, UnknownBeforeHelpBeforeVersion) {
  const Case cases[] = {
      {"--help", {"--help"}, OptionAction::kHelp, false, false, "", {0}},
      {"-h", {"-h"}, OptionAction::kHelp, false, false, "", {0}},
      {"--version", {"--version"}, OptionAction::kVersion, false, false, "", {0}},
      {"--version behind the name",
       {"ksea", "--version"},
       OptionAction::kVersion,
       false,
       false,
       "",
       {1}},
      {"--help over --version",
       {"--version", "--help"},
       OptionAction::kHelp,
       false,
       false,
       "",
       {0, 1}},
      {"--help over --version, the other order",
       {"-h", "--version"},
       OptionAction::kHelp,
       false,
       false,
       "",
       {0, 1}},
      {"--help over a run with outputs",
       {"--csv", "ksea", "--help"},
       OptionAction::kHelp,
       true,
       false,
       "",
       {0, 2}},
      {"unknown --x", {"--x"}, OptionAction::kUsageError, false, false, "--x", {0}},
      {"unknown -x", {"-x"}, OptionAction::kUsageError, false, false, "-x", {0}},
      {"unknown over --help",
       {"--help", "-x"},
       OptionAction::kUsageError,
       false,
       false,
       "-x",
       {0, 1}},
      {"unknown over --help, the other order",
       {"-x", "--help"},
       OptionAction::kUsageError,
       false,
       false,
       "-x",
       {0, 1}},
      {"the first unknown is named",
       {"ksea", "--y", "--x"},
       OptionAction::kUsageError,
       false,
       false,
       "--y",
       {1, 2}},
      // Options match as typed, before the tail is upper-cased.
      {"case counts", {"--CSV"}, OptionAction::kUsageError, false, false, "--CSV", {0}},
      {"no value is taken", {"--csv=x"}, OptionAction::kUsageError, false, false, "--csv=x", {0}},
      {"no short options together", {"-hh"}, OptionAction::kUsageError, false, false, "-hh", {0}},
      {"no abbreviation", {"--vers"}, OptionAction::kUsageError, false, false, "--vers", {0}},
      {"unknown behind --help and --version",
       {"--help", "--version", "--x"},
       OptionAction::kUsageError,
       false,
       false,
       "--x",
       {0, 1, 2}},
  };
  for (const Case& c : cases) expect_options(c);
}

TEST(ParseOptions, TheSystemsHelpWords) {
  // "/?", "/h" and "/help" are the help where the system names them
  // (Windows), in any case; elsewhere names.
  const std::string_view help_words[] = {"/?", "/h", "/help"};
  expect_options({"/? without system words", {"/?"}, OptionAction::kRun});
  expect_options({"/h without system words", {"/h"}, OptionAction::kRun});
  const Case cases[] = {
      {"/?", {"/?"}, OptionAction::kHelp, false, false, "", {0}},
      {"/h", {"/h"}, OptionAction::kHelp, false, false, "", {0}},
      {"/H", {"/H"}, OptionAction::kHelp, false, false, "", {0}},
      {"/help", {"/help"}, OptionAction::kHelp, false, false, "", {0}},
      {"/HeLP", {"/HeLP"}, OptionAction::kHelp, false, false, "", {0}},
      {"/? behind the name", {"ksea", "/?"}, OptionAction::kHelp, false, false, "", {1}},
      {"/h over --version", {"--version", "/h"}, OptionAction::kHelp, false, false, "", {0, 1}},
      {"unknown over /?", {"/?", "-x"}, OptionAction::kUsageError, false, false, "-x", {0, 1}},
      {"/? behind -- is a name", {"--", "/?"}, OptionAction::kRun, false, false, "", {0}},
      {"/? as part of a word is a name", {"/??"}, OptionAction::kRun},
      {"/hel is a name", {"/hel"}, OptionAction::kRun},
      {"/helps is a name", {"/helps"}, OptionAction::kRun},
      {"\\h is a name", {"\\h"}, OptionAction::kRun},
  };
  for (const Case& c : cases) expect_options(c, help_words);
}

TEST(NameWord, TheFirstWordNoOptionTook) {
  struct NameCase {
    const char* name;
    Words words;
    std::optional<std::string> expected;
  };
  const NameCase cases[] = {
      {"no word", {}, std::nullopt},
      {"options only", {"--csv", "--map"}, std::nullopt},
      {"-- alone", {"--"}, std::nullopt},
      {"a name alone", {"ksea"}, "ksea"},
      {"an option first", {"--csv", "ksea"}, "ksea"},
      {"an option last", {"ksea", "--map"}, "ksea"},
      {"the first of two", {"a", "--csv", "b"}, "a"},
      {"behind --", {"--", "--odd"}, "--odd"},
      {"before --", {"ksea", "--", "-x"}, "ksea"},
      {"options before and behind --", {"--csv", "--", "--map"}, "--map"},
      // The word as the system gave it: the base-name rule decides on it.
      {"an empty word", {"", "ksea"}, ""},
      {"blanks and a CR kept", {" a b\r", "c"}, " a b\r"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string_view> word = name_word(c.words, parse_options(c.words));
    EXPECT_EQ(word ? std::optional<std::string>(*word) : std::nullopt, c.expected);
  }
}

}  // namespace
}  // namespace tarnweld
