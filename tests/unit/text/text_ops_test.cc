#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "errors/run_error.h"
#include "support/raised_error.h"

namespace tarnweld {
namespace {

using support::error_of;

struct TrimCase {
  std::string_view text;
  std::string_view leading;   // trim_leading
  std::string_view trailing;  // trim_trailing
  std::string_view both;      // trim_blanks
};

TEST(TextOpsTest, TrimRemovesOnlyBlanks) {
  using namespace std::string_view_literals;
  const TrimCase cases[] = {
      {" 12", "12", " 12", "12"},  // one blank in front, as a number text has
      {" 1", "1", " 1", "1"},
      {" 12 ", "12 ", " 12", "12"},  // and behind as well
      {"  12", "12", "  12", "12"},  // two in front
      {" ", "", "", ""},
      {"12", "12", "12", "12"},
      {"  a b  ", "a b  ", "  a b", "a b"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"\t12\t", "\t12\t", "\t12\t", "\t12\t"},              // a tab is no blank
      {"\0 x \0"sv, "\0 x \0"sv, "\0 x \0"sv, "\0 x \0"sv},  // nor is NUL
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(trim_leading(c.text), c.leading);
    EXPECT_EQ(trim_trailing(c.text), c.trailing);
    EXPECT_EQ(trim_blanks(c.text), c.both);
  }
}

TEST(TextOpsTest, UpperCaseChangesOnlyAToZ) {
  // The bytes beside a-z ('`' and '{') and every byte above 0x7F stay.
  EXPECT_EQ(upper_case("az`{AZ09 m\xE4\xC4\xFF"), "AZ`{AZ09 M\xE4\xC4\xFF");
  EXPECT_EQ(upper_case(""), "");
}

TEST(TextOpsTest, ConcatUpToTheTextLimit) {
  EXPECT_EQ(concat("ab", "cd"), "abcd");
  EXPECT_EQ(concat("", ""), "");
  const std::string almost(32766, 'a');
  EXPECT_EQ(concat(almost, "b").size(), 32767u);
  EXPECT_EQ(concat(std::string(32767, 'a'), "").size(), 32767u);
}

TEST(TextOpsTest, ConcatBeyondTheTextLimitIsIllegal) {
  const std::string full(32767, 'a');
  EXPECT_EQ(error_of([&full] { (void)concat(full, "b"); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([&full] { (void)concat("b", full); }), kIllegalFunctionCall);
}

}  // namespace
}  // namespace tarnweld
