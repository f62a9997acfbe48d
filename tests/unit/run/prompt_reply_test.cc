// Taking the base name from a reply typed at the prompt.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "run/prompt.h"

namespace tarnweld {
namespace {

struct ReplyCase {
  const char* name;
  std::string line;
  std::string expected;
};

TEST(ParseReply, AcceptedReplies) {
  const ReplyCase cases[] = {
      {"one word", "abc", "abc"},
      {"case is kept", "NyC", "NyC"},
      {"two spaces before and after", "  abc  ", "abc"},
      {"leading tabs and spaces skipped", "\t \tabc", "abc"},
      {"inner blanks belong to the item", "abc def", "abc def"},
      {"a tab at the end is kept", "abc\t", "abc\t"},
      // Only spaces are trimmed; the tab stops the trimming.
      {"spaces behind a tab", "abc \t  ", "abc \t"},
      {"a drive and directory", "c:\\fs\\nyc.sc1", "c:\\fs\\nyc.sc1"},
      {"a quote inside an unquoted item", "ab\"c", "ab\"c"},
      {"empty line", "", ""},
      {"blanks and tabs only", " \t ", ""},
      {"quoted, with a comma", "\"a,b\"", "a,b"},
      {"quoted, untrimmed", "\"  a b  \"", "  a b  "},
      {"quoted after leading blanks", "  \"x y\"", "x y"},
      {"spaces behind the closing quote", "\"abc\"   ", "abc"},
      {"quoted without a closing quote runs to the end", "\"abc", "abc"},
      {"unclosed quote, untrimmed", "\"  a,b  ", "  a,b  "},
      {"empty quotes", "\"\"", ""},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> reply = parse_reply(c.line);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, c.expected);
  }
}

TEST(ParseReply, RefusedReplies) {
  struct Case {
    const char* name;
    std::string line;
  };
  const Case cases[] = {
      {"two comma-separated words", "a,b"},
      {"a comma behind the word", "abc,"},
      {"a comma behind spaces", "abc  ,"},
      {"a comma first", ",abc"},
      {"text behind a closing quote", "\"abc\"x"},
      {"text behind a closing quote and a blank", "\"abc\" x"},
      {"a comma behind a closing quote", "\"a\",b"},
      // Only spaces may follow the item; a tab is not one.
      {"a tab behind a closing quote", "\"abc\"\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_reply(c.line), std::nullopt);
  }
}

}  // namespace
}  // namespace tarnweld
