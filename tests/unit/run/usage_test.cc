// The help text and the report of a usage error.
#include "run/usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tarnweld {
namespace {

TEST(UsageErrorText, NamesTheOptionAsTypedThenTheUsageLine) {
  EXPECT_EQ(usage_error_text("-x"),
            "tarnweld: unknown option '-x'\n"
            "Usage: tarnweld [--csv] [--map] [--help] [--version] [--] [name]\n");
  EXPECT_EQ(usage_error_text("--Csv=1"),
            "tarnweld: unknown option '--Csv=1'\n" + std::string(kUsageLine) + "\n");
}

// Whether `help` names `word` as an option: behind a blank, before a blank
// or a comma.
bool names_option(const std::string& help, std::string_view word) {
  for (std::size_t at = help.find(word); at != std::string::npos; at = help.find(word, at + 1)) {
    const std::size_t behind = at + word.size();
    if (at > 0 && help[at - 1] == ' ' && behind < help.size() &&
        (help[behind] == ' ' || help[behind] == ',')) {
      return true;
    }
  }
  return false;
}

TEST(HelpText, BeginsWithTheUsageLineAndNamesEveryOption) {
  for (const std::string_view system_word : {std::string_view{}, std::string_view{"/?"}}) {
    SCOPED_TRACE(system_word);
    const std::string help = help_text(system_word);
    EXPECT_EQ(help.rfind(std::string(kUsageLine) + "\n\n", 0), 0u);
    for (const OptionWord& option : kOptionWords) {
      EXPECT_TRUE(names_option(help, option.word)) << option.word;
    }
    EXPECT_TRUE(names_option(help, kEndOfOptions));
    EXPECT_EQ(names_option(help, "/?"), !system_word.empty());
  }
}

TEST(HelpText, TheExitStatusesInOneLineAndTheManual) {
  const std::string help = help_text();
  EXPECT_NE(
      help.find(
          "\nExit status: 0 done, 2 usage error, 130 break (Ctrl+C), else the error number\n"),
      std::string::npos);
  EXPECT_NE(help.find("man tarnweld"), std::string::npos);
}

TEST(HelpText, FitsTheScreen) {
  std::istringstream lines(help_text("/?"));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << "lines end with \\n alone";
    ++count;
  }
  EXPECT_LE(count, 24) << "a screenful";
  EXPECT_EQ(help_text().back(), '\n');
}

}  // namespace
}  // namespace tarnweld
