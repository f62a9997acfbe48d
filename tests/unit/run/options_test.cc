// The options taken from the command line's words, what they ask for, and
// the command tail left to the base-name rule.
#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"
#include "run/command_tail.h"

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

void expect_options(const Case& c, std::string_view system_help_word = {}) {
  SCOPED_TRACE(c.name);
  const CommandOptions options = parse_options(c.words, system_help_word);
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

TEST(ParseOptions, TheSystemsHelpWord) {
  // "/?" is the help where the system names it (Windows); elsewhere a name.
  expect_options({"/? without a system word", {"/?"}, OptionAction::kRun});
  const Case cases[] = {
      {"/?", {"/?"}, OptionAction::kHelp, false, false, "", {0}},
      {"/? behind the name", {"ksea", "/?"}, OptionAction::kHelp, false, false, "", {1}},
      {"/? over --version", {"--version", "/?"}, OptionAction::kHelp, false, false, "", {0, 1}},
      {"unknown over /?", {"/?", "-x"}, OptionAction::kUsageError, false, false, "-x", {0, 1}},
      {"/? behind -- is a name", {"--", "/?"}, OptionAction::kRun, false, false, "", {0}},
      {"/? as part of a word is a name", {"/??"}, OptionAction::kRun},
  };
  for (const Case& c : cases) expect_options(c, "/?");
}

// The tail left to the base-name rule, of arguments joined as POSIX hands
// them over.
std::string tail_of(const std::vector<const char*>& arguments) {
  const CommandLine line = joined_command_line(arguments);
  return tail_without_options(line, parse_options(line.words));
}

TEST(TailWithoutOptions, OptionsAreCutOutWhereTheyStand) {
  struct TailCase {
    const char* name;
    std::vector<const char*> arguments;
    std::string tail;
    Words base_name_words;
  };
  const TailCase cases[] = {
      {"an option first", {"--csv", "ksea"}, " ksea", {"KSEA"}},
      {"an option last", {"ksea", "--map"}, "ksea ", {"KSEA"}},
      {"an option between words", {"a", "--csv", "b"}, "a  b", {"A", "B"}},
      {"options only", {"--csv", "--map"}, " ", {}},
      {"--", {"--", "--odd"}, " --odd", {"--ODD"}},
      {"-- behind the name", {"ksea", "--", "-x"}, "ksea  -x", {"KSEA", "-X"}},
      {"a word holding blanks stays whole", {"--csv", "a b"}, " a b", {"A", "B"}},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tail = tail_of(c.arguments);
    EXPECT_EQ(tail, c.tail);
    EXPECT_EQ(split_command_tail(tail, kCommandWordLimit), c.base_name_words);
  }
}

TEST(TailWithoutOptions, WithNoOptionTheTailIsTheSystemsTail) {
  const std::vector<std::vector<const char*>> command_lines = {
      {}, {"ksea"}, {"ksea", "other"}, {"", "x"}, {"-"}, {"  a\tb  "}, {"a\rb"}, {"k-sea", "/?"}};
  for (const std::vector<const char*>& arguments : command_lines) {
    SCOPED_TRACE(joined_command_line(arguments).tail);
    EXPECT_EQ(tail_of(arguments), joined_command_line(arguments).tail);
  }
}

}  // namespace
}  // namespace tarnweld
