// A Windows command line split into words: the program's name cut as
// CommandLineToArgvW cuts it, the rest by the C runtime's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"

namespace tarnweld {
namespace {

using Words = std::vector<std::wstring>;

struct Case {
  const char* name;
  std::wstring tail;
  Words expected;
};

void expect_words(const std::wstring& tail, const Words& expected) {
  EXPECT_EQ(runtime_words(tail), expected);
}

TEST(RuntimeWords, TheWorkedExample) { expect_words(L" a\"b c\" \\\"d", {L"ab c", L"\"d"}); }

TEST(RuntimeWords, BlanksAndTabsSeparateOutsideQuotes) {
  const Case cases[] = {
      {"empty", L"", {}},
      {"blanks and tabs only", L" \t  ", {}},
      {"a word behind a blank and a tab", L" \t--help", {L"--help"}},
      {"two words", L"--csv  ksea", {L"--csv", L"ksea"}},
      {"a quoted blank", L"\"a b c\" d e", {L"a b c", L"d", L"e"}},
      {"a quoted part inside a word", L"d\"e f\"g h", {L"de fg", L"h"}},
      {"an empty quoted word", L"\"\" x", {L"", L"x"}},
      {"a quote left open runs to the end", L"\"a b", {L"a b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_words(c.tail, c.expected);
  }
}

TEST(RuntimeWords, BackslashesCountOnlyBeforeAQuote) {
  const Case cases[] = {
      {"an escaped quote", L"\"ab\\\"c\" \"\\\\\" d", {L"ab\"c", L"\\", L"d"}},
      {"backslashes before no quote are kept", L"a\\\\\\b", {L"a\\\\\\b"}},
      {"three before a quote: one and a kept quote", L"a\\\\\\\"b c", {L"a\\\"b", L"c"}},
      {"four before a quote: two and a quoted part", L"a\\\\\\\\\"b c\" d", {L"a\\\\b c", L"d"}},
      {"backslashes at the end", L"d\\\\", {L"d\\\\"}},
      {"a folder's backslash before a closing quote",
       L"\"My Sceneries\\\\\" x",
       {L"My Sceneries\\", L"x"}},
      // What Windows programs' own argv holds (checked under Wine): two
      // quotes inside a quoted part keep one and the part goes on.
      {"two quotes inside a quoted part", L"a\"b\"\" c d", {L"ab\" c d"}},
      {"three quotes open a part holding one", L"\"\"\"x\" y", {L"\"x", L"y"}},
      {"two quotes outside a quoted part open and close one", L"a\"\"b c", {L"ab", L"c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_words(c.tail, c.expected);
  }
}

TEST(CommandLineWords, TheProgramsNameIsCutAsCommandLineToArgvWCutsIt) {
  const Case cases[] = {
      {"the worked example",
       L"tarnweld \"My Sceneries\\ksea\" --csv",
       {L"My Sceneries\\ksea", L"--csv"}},
      {"a name alone", L"tarnweld", {}},
      {"a name and blanks", L"tarnweld  \t ", {}},
      {"the name ends at a tab", L"tarnweld\tksea", {L"ksea"}},
      {"a quote inside an unquoted name belongs to it", L"tarn\"weld ksea\" x", {L"ksea x"}},
      {"a quoted name holds blanks", L"\"C:\\Program Files\\tarnweld.exe\" ksea", {L"ksea"}},
      // The C runtime would take "tarnweld.exe"-x as one word, the name.
      {"a quoted name ends at its quote", L"\"tarnweld.exe\"-x", {L"-x"}},
      {"backslashes in a quoted name stay its own", L"\"a\\\\\" \"b c\"", {L"b c"}},
      {"a quoted name left open takes the line", L"\"tarnweld ksea", {}},
      {"an empty quoted name", L"\"\" ksea", {L"ksea"}},
      {"an empty word behind the name", L"tarnweld \"\" KSEA", {L"", L"KSEA"}},
      {"a CR inside a word", L"tarnweld KS\rEA", {L"KS\rEA"}},
      {"an empty line", L"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(command_line_words(c.tail), c.expected);
  }
}

}  // namespace
}  // namespace tarnweld
