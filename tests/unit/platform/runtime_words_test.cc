// A Windows command tail split into words by the C runtime's rules, and
// where each word stands in the tail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"

namespace tarnweld {
namespace {

struct Word {
  std::wstring text;
  std::size_t begin;
  std::size_t end;
};

struct Case {
  const char* name;
  std::wstring tail;
  std::vector<Word> expected;
};

void expect_words(const std::wstring& tail, const std::vector<Word>& expected) {
  const std::vector<RuntimeWord> words = runtime_words(tail);
  ASSERT_EQ(words.size(), expected.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(words[i].text, expected[i].text);
    EXPECT_EQ(words[i].place, (TailPlace{expected[i].begin, expected[i].end}));
  }
}

TEST(RuntimeWords, TheWorkedExample) {
  expect_words(L" a\"b c\" \\\"d", {{L"ab c", 1, 7}, {L"\"d", 8, 11}});
}

TEST(RuntimeWords, BlanksAndTabsSeparateOutsideQuotes) {
  const Case cases[] = {
      {"empty", L"", {}},
      {"blanks and tabs only", L" \t  ", {}},
      {"a word behind a blank and a tab", L" \t--help", {{L"--help", 2, 8}}},
      {"two words", L"--csv  ksea", {{L"--csv", 0, 5}, {L"ksea", 7, 11}}},
      {"a quoted blank", L"\"a b c\" d e", {{L"a b c", 0, 7}, {L"d", 8, 9}, {L"e", 10, 11}}},
      {"a quoted part inside a word", L"d\"e f\"g h", {{L"de fg", 0, 7}, {L"h", 8, 9}}},
      {"an empty quoted word", L"\"\" x", {{L"", 0, 2}, {L"x", 3, 4}}},
      {"a quote left open runs to the end", L"\"a b", {{L"a b", 0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_words(c.tail, c.expected);
  }
}

TEST(RuntimeWords, BackslashesCountOnlyBeforeAQuote) {
  const Case cases[] = {
      {"an escaped quote",
       L"\"ab\\\"c\" \"\\\\\" d",
       {{L"ab\"c", 0, 7}, {L"\\", 8, 12}, {L"d", 13, 14}}},
      {"backslashes before no quote are kept", L"a\\\\\\b", {{L"a\\\\\\b", 0, 5}}},
      {"three before a quote: one and a kept quote",
       L"a\\\\\\\"b c",
       {{L"a\\\"b", 0, 6}, {L"c", 7, 8}}},
      {"four before a quote: two and a quoted part",
       L"a\\\\\\\\\"b c\" d",
       {{L"a\\\\b c", 0, 10}, {L"d", 11, 12}}},
      {"backslashes at the end", L"d\\\\", {{L"d\\\\", 0, 3}}},
      // What Windows programs' own argv holds (checked under Wine): two
      // quotes inside a quoted part keep one and the part goes on.
      {"two quotes inside a quoted part", L"a\"b\"\" c d", {{L"ab\" c d", 0, 9}}},
      {"three quotes open a part holding one", L"\"\"\"x\" y", {{L"\"x", 0, 5}, {L"y", 6, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_words(c.tail, c.expected);
  }
}

}  // namespace
}  // namespace tarnweld
