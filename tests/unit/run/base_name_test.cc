// The base name a command-line word gives, and the names refused as 64
// whether given or typed.
#include "run/base_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/raised_error.h"

namespace tarnweld {
namespace {

using support::error_of;

TEST(CommandLineBaseName, TheWorkedExample) {
  EXPECT_EQ(command_line_base_name("  My Sceneries/ksea\r\n"), "MY SCENERIES/KSEA");
}

TEST(CommandLineBaseName, TheWordIsTakenWholeButForBlanksAtItsEdges) {
  struct Case {
    const char* name;
    std::string word;
    std::string expected;
  };
  const Case cases[] = {
      {"a plain name", "ksea", "KSEA"},
      {"a blank inside stays", "my ksea", "MY KSEA"},
      {"a CR inside stays", "KS\rEA", "KS\rEA"},
      {"a tab and a LF inside stay", "a\tb\nc", "A\tB\nC"},
      {"a CR LF line end is dropped", "ksea\r\n", "KSEA"},
      {"blanks and tabs around are dropped", " \t ksea \t", "KSEA"},
      {"a comma and quotes are the name's", "\"a,b\"", "\"A,B\""},
      {"a vertical tab is no blank", "\vksea", "\vKSEA"},
      {"a zero byte is the name's (the file service refuses it)", std::string("a\0b", 3),
       std::string("A\0B", 3)},
      {"only a to z change case", "m\xE4p@[`{", "M\xE4P@[`{"},
      {"a folder and a drive", "c:\\fs\\nyc", "C:\\FS\\NYC"},
      {".sc1 inside the name", "ksea.sc1x", "KSEA.SC1X"},
      {".sc1 as a folder's suffix", "old.sc1/ksea", "OLD.SC1/KSEA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(command_line_base_name(c.word), c.expected);
  }
}

TEST(CommandLineBaseName, NoNameIsABadFileName) {
  for (const std::string word : {"", " ", "\r", "\n", " \t\r\n "}) {
    SCOPED_TRACE(testing::PrintToString(word));
    EXPECT_EQ(error_of([&] { (void)command_line_base_name(word); }), kBadFileName);
  }
}

TEST(CheckBaseName, TheScenerysSuffixIsRefusedInAnyCase) {
  struct Case {
    const char* name;
    std::string base_name;
    std::optional<int> error;
  };
  const Case cases[] = {
      {"KSEA.sc1", "KSEA.sc1", kBadFileName},
      {"KSEA.SC1", "KSEA.SC1", kBadFileName},
      {"ksea.Sc1", "ksea.Sc1", kBadFileName},
      {".sc1 alone", ".sc1", kBadFileName},
      {"in a folder", "My Sceneries/ksea.sc1", kBadFileName},
      {"the empty reply", "", std::nullopt},
      {"sc1 without its point", "KSEAsc1", std::nullopt},
      {"another suffix", "KSEA.sc2", std::nullopt},
      {".sc1 and more", "KSEA.sc1.bak", std::nullopt},
      {".sc1 behind a blank", "KSEA.sc1 ", std::nullopt},
      {"a short name", "sc1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of([&] { check_base_name(c.base_name); }), c.error);
  }
  EXPECT_EQ(error_of([] { (void)command_line_base_name(" ksea.SC1\r\n"); }), kBadFileName);
}

TEST(CheckBaseName, TheLongestNameLeavesRoomForEverySuffix) {
  // 32,763 bytes and ".sc1" make a text of 32,767, the most a text holds.
  ASSERT_EQ(kLongestBaseName, 32763u);
  EXPECT_EQ(error_of([] { check_base_name(std::string(kLongestBaseName, 'a')); }), std::nullopt);
  EXPECT_EQ(error_of([] { check_base_name(std::string(kLongestBaseName + 1, 'a')); }),
            kBadFileName);
  // Blanks at the edges are not counted: they are dropped first.
  const std::string longest(kLongestBaseName, 'k');
  EXPECT_EQ(command_line_base_name(" " + longest + "\r\n").size(), kLongestBaseName);
  EXPECT_EQ(error_of([&] { (void)command_line_base_name(longest + "k"); }), kBadFileName);
}

}  // namespace
}  // namespace tarnweld
