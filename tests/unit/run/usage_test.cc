// The help text and the report of a usage error.
#include "run/usage.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>

namespace tarnweld {
namespace {

TEST(UsageErrorText, NamesTheOptionAsTypedThenTheUsageLine) {
  EXPECT_EQ(usage_error_text("-x"),
            "tarnweld: unknown option '-x'\n"
            "Usage: tarnweld [--csv] [--map] [--help] [--version] [--] [name]\n");
  EXPECT_EQ(usage_error_text("--Csv=1"),
            "tarnweld: unknown option '--Csv=1'\n" + usage_line() + "\n");
}

// Whether `help` names `word` as an option: behind a blank, before a blank,
// a comma or the line's end.
bool names_option(const std::string& help, std::string_view word) {
  for (std::size_t at = help.find(word); at != std::string::npos; at = help.find(word, at + 1)) {
    const std::size_t behind = at + word.size();
    if (at > 0 && help[at - 1] == ' ' && behind < help.size() &&
        (help[behind] == ' ' || help[behind] == ',' || help[behind] == '\n')) {
      return true;
    }
  }
  return false;
}

const std::string_view kWindowsHelpWords[] = {"/?", "/h", "/help"};
constexpr std::string_view kManualLine = "The manual: somewhere";

TEST(UsageLine, NamesEveryOptionInBracketsThenTheName) {
  EXPECT_EQ(usage_line(), "Usage: tarnweld [--csv] [--map] [--help] [--version] [--] [name]");
  for (const OptionRow& option : kOptions) {
    EXPECT_NE(usage_line().find("[" + std::string(option.word) + "]"), std::string::npos)
        << option.word;
  }
}

TEST(HelpText, BeginsWithTheUsageLineAndGivesEveryOptionItsLine) {
  for (const std::span<const std::string_view> system_words :
       {std::span<const std::string_view>{},
        std::span<const std::string_view>{kWindowsHelpWords}}) {
    SCOPED_TRACE(system_words.size());
    const std::string help = help_text(system_words, kManualLine);
    EXPECT_EQ(help.rfind(usage_line() + "\n\n", 0), 0u);
    for (const OptionRow& option : kOptions) {
      EXPECT_TRUE(names_option(help, option.word)) << option.word;
      if (!option.short_word.empty()) {
        EXPECT_TRUE(names_option(help, option.short_word)) << option.short_word;
      }
      // Its words and its help's words on one line, or the help's alone on
      // the next.
      const std::size_t said = help.find(std::string(option.help) + "\n");
      ASSERT_NE(said, std::string::npos) << option.help;
      std::size_t line = help.rfind('\n', said) + 1;
      if (help.find_first_not_of(' ', line) == said) line = help.rfind('\n', line - 2) + 1;
      const std::string words = help.substr(line, said - line);
      EXPECT_TRUE(names_option(words, option.word)) << words;
    }
    for (const std::string_view word : kWindowsHelpWords) {
      EXPECT_EQ(names_option(help, word), !system_words.empty()) << word;
    }
  }
  EXPECT_EQ(help_text({}, kManualLine).find("/?"), std::string::npos);
}

TEST(HelpText, TheOptionsInTheTablesOrder) {
  const std::string help = help_text({}, kManualLine);
  std::size_t at = 0;
  for (const OptionRow& option : kOptions) {
    const std::size_t line = help.find(
        "\n  " + std::string(option.short_word.empty() ? option.word : option.short_word), at);
    ASSERT_NE(line, std::string::npos) << option.word;
    at = line + 1;
  }
}

TEST(HelpText, WordsTooLongForTheirColumnStandOnALineOfTheirOwn) {
  const std::string help = help_text(kWindowsHelpWords, kManualLine);
  EXPECT_NE(help.find("\n  -h, --help, /?, /h, /help\n"
                      "                  show this help and exit\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help_text({}, kManualLine).find("\n  -h, --help      show this help and exit\n"),
            std::string::npos);
}

TEST(HelpText, SaysHowTheNameIsGivenAndWhatAMissingSceneryGets) {
  const std::string help = help_text({}, kManualLine);
  EXPECT_NE(help.find("without .sc1\n(KSEA.sc1 is refused)"), std::string::npos) << help;
  EXPECT_NE(help.find("created empty, and\nthe standard error says so."), std::string::npos)
      << help;
}

TEST(HelpText, TheExitStatusesInOneLineAndTheManual) {
  const std::string help = help_text({}, kManualLine);
  EXPECT_NE(
      help.find(
          "\nExit status: 0 done, 2 usage error, 130 break (Ctrl+C), else the error number\n"),
      std::string::npos);
  EXPECT_EQ(help.substr(help.size() - kManualLine.size() - 1), std::string(kManualLine) + "\n");
}

TEST(HelpText, FitsTheScreen) {
  std::istringstream lines(help_text(kWindowsHelpWords, kManualLine));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << "lines end with \\n alone";
    ++count;
  }
  EXPECT_LE(count, 24) << "a screenful";
  EXPECT_EQ(help_text({}, kManualLine).back(), '\n');
}

}  // namespace
}  // namespace tarnweld
