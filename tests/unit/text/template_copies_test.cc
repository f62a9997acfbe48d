// How a line's literal runs are copied and its blanks filled: in fixed-size
// pieces where the template has the bytes or the fill is short, by length
// otherwise; the line shows only what the template and its values say.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/fill_template.h"
#include "text/short_text.h"

namespace tarnweld {
namespace {

std::string line_of(std::string_view pattern, std::initializer_list<TemplateValue> values) {
  std::string line;
  fill_template(line, pattern, values);
  return line;
}

TEST(TemplateCopiesTest, ShortTextsFillTextFieldsAsTheirBytesDo) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"\\   \\", "NDB", "NDB  \r\n"},
      {"\\      \\", "113.9", "113.9   \r\n"},
      {"\\   \\", "VOR123", "VOR12\r\n"},  // cut to the width
      {"\\\\", "", "  \r\n"},
      {"\\              \\|", "0123456789ABCDEF", "0123456789ABCDEF|\r\n"},  // 16 wide
      {"\\                \\|", "0123456789ABCDEFGHI", "0123456789ABCDEFGH|\r\n"},
      {"\\                             \\|", "0123456789012345678901234567890",
       "0123456789012345678901234567890|\r\n"},  // 31 bytes, the most a short text holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.pattern << "\" with \"" << c.text << '"');
    const ShortText held(c.text);
    EXPECT_EQ(line_of(c.pattern, {held}), c.line);
    EXPECT_EQ(line_of(c.pattern, {std::string_view(c.text)}), c.line);
  }
}

TEST(TemplateCopiesTest, LiteralRunsOfEveryLength) {
  struct Case {
    const char* pattern;
    float value;
    const char* line;
  };
  const Case cases[] = {
      {"#", 1.0f, "1\r\n"},
      {"#|", 1.0f, "1|\r\n"},  // a tail shorter than sixteen
      {"<#>", 2.0f, "<2>\r\n"},
      {"0123456789abcde#0123456789abcde", 3.0f, "0123456789abcde30123456789abcde\r\n"},
      {"0123456789abcdef#0123456789abcdef", 4.0f, "0123456789abcdef40123456789abcdef\r\n"},
      {"0123456789abcdefg#0123456789abcdefg", 5.0f, "0123456789abcdefg50123456789abcdefg\r\n"},
      {"-------------------------------------#", 6.0f,
       "-------------------------------------6\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.pattern << '"');
    EXPECT_EQ(line_of(c.pattern, {c.value}), c.line);
  }
}

// Blanks and zeros are written ahead in blocks: a field of more positions
// than a block, and a line of many fields, still show exactly their own.
TEST(TemplateCopiesTest, WideFieldsAndManyFields) {
  EXPECT_EQ(line_of("#######################", {5.0f}),
            std::string(22, ' ') + "5\r\n");  // 23 positions
  EXPECT_EQ(line_of(".#######################", {0.5}), ".50000000000000000000000\r\n");
  EXPECT_EQ(line_of("#.#|#.#|#.#|#.#", {1.0f, 2.0f, 3.0f, 4.0f}), "1.0|2.0|3.0|4.0\r\n");
  EXPECT_EQ(line_of("\\                                  \\|", {std::string_view("ab")}),
            "ab" + std::string(34, ' ') + "|\r\n");  // 36 wide: more blanks than a block
}

}  // namespace
}  // namespace tarnweld
