// Splitting the command tail into upper-cased words.
#include "run/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"

namespace tarnweld {
namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandTail, WordsAreRunsOfNeitherSpaceNorTab) {
  struct Case {
    const char* name;
    std::string tail;
    Words expected;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"blanks and tabs only", "  \t \t  ", {}},
      {"two words between spaces", "  abc  def", {"ABC", "DEF"}},
      {"two words between tabs", "abc\t\tdef\t", {"ABC", "DEF"}},
      {"a leading tab", "\tabc", {"ABC"}},
      {"commas and semicolons belong to the word", "a,b;c", {"A,B;C"}},
      {"quotes group nothing", "\"a b\"", {"\"A", "B\""}},
      {"only a to z change case", "a@z[`{~0", {"A@Z[`{~0"}},
      {"a byte above 0x7F is kept", "m\xE4p \xFF", {"M\xE4P", "\xFF"}},
      {"mixed case", "NyC.sc1", {"NYC.SC1"}},
      {"a drive and directory", "c:\\fs\\nyc", {"C:\\FS\\NYC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(split_command_tail(c.tail, kCommandWordLimit), c.expected);
  }
}

TEST(SplitCommandTail, CarriageReturnOrZeroByteEndsTheTail) {
  struct Case {
    const char* name;
    std::string tail;
    Words expected;
  };
  const Case cases[] = {
      {"CR behind the words", "abc def\r", {"ABC", "DEF"}},
      {"CR inside a word", "abc\rdef", {"ABC"}},
      {"CR before any word", "  \r abc", {}},
      {"zero byte inside a word", std::string("abc\0def", 7), {"ABC"}},
      {"zero byte after a blank", std::string("abc \0 def", 9), {"ABC"}},
      {"zero byte first", std::string("\0abc", 4), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(split_command_tail(c.tail, kCommandWordLimit), c.expected);
  }
}

TEST(SplitCommandTail, StopsAtTheLimit) {
  // The run's limit: the eleventh word and all behind it are not looked at.
  EXPECT_EQ(split_command_tail("a b c d e f g h i j k l", kCommandWordLimit),
            (Words{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}));
  EXPECT_EQ(split_command_tail("  abc def", 1), (Words{"ABC"}));
  EXPECT_EQ(split_command_tail("abc def ghi", 2), (Words{"ABC", "DEF"}));
  // Exactly as many words as the limit: all of them.
  EXPECT_EQ(split_command_tail("a b", 2), (Words{"A", "B"}));
}

TEST(JoinedCommandLine, ArgumentsJoinedWithSingleBlanks) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    std::string expected;
    std::vector<TailPlace> places;  // each argument's place in the tail
  };
  const Case cases[] = {
      {"none", {}, "", {}},
      {"one", {"nyc"}, "nyc", {{0, 3}}},
      {"two", {"nyc", "extra"}, "nyc extra", {{0, 3}, {4, 9}}},
      {"an argument holding a blank", {"a b", "c"}, "a b c", {{0, 3}, {4, 5}}},
      {"an empty argument", {"", "x"}, " x", {{0, 0}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = joined_command_line(c.arguments);
    EXPECT_EQ(line.tail, c.expected);
    EXPECT_EQ(line.words, Words(c.arguments.begin(), c.arguments.end()));
    EXPECT_EQ(line.places, c.places);
  }
}

TEST(JoinedCommandLine, JoinedTailSplitsIntoTheArguments) {
  const std::vector<const char*> arguments = {"nyc", "def"};
  EXPECT_EQ(split_command_tail(joined_command_line(arguments).tail, kCommandWordLimit),
            (Words{"NYC", "DEF"}));
}

}  // namespace
}  // namespace tarnweld
