#include "text/fill_template.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/run_error.h"

namespace tarnweld {
namespace {

// Lines appended to one string, as a caller keeps them.
class FillTemplateTest : public testing::Test {
 protected:
  std::string filled(std::string_view pattern, std::initializer_list<TemplateValue> values) {
    fill_template(line_, pattern, values);
    return line_;
  }

  // The error fill_template raises, 0 for none; what was written stays in
  // written().
  int error_of(std::string_view pattern, std::initializer_list<TemplateValue> values) {
    try {
      fill_template(line_, pattern, values);
    } catch (const RunError& error) {
      return error.number;
    }
    return 0;
  }

  const std::string& written() const { return line_; }

 private:
  std::string line_;
};

// One field filled with one value, without the line end.
std::string field(std::string_view pattern, TemplateValue value) {
  std::string line;
  fill_template(line, pattern, {value});
  EXPECT_TRUE(line.ends_with("\r\n")) << line;
  return line.substr(0, line.size() - 2);
}

struct FieldCase {
  const char* pattern;
  TemplateValue value;
  const char* result;
};

TEST_F(FillTemplateTest, NumberFields) {
  const FieldCase cases[] = {
      {"###", 1.0f, "  1"},
      {"###", 999.0f, "999"},
      {"###", 1000.0f, "%1000"},
      {"###", -12.0f, "-12"},
      {"###", -100.0f, "%-100"},
      {"###", 2.5f, "  3"},  // a half goes away from zero
      {"#####.####", 0.0, "    0.0000"},
      {"#####.####", 16384.5, "16384.5000"},
      {"#####.####", 65535.0 + 255.0 / 256.0, "65535.9961"},
      {"#####.####", 65536.0, "65536.0000"},
      // Stored as 12345.6789499...: its 16 digits 1234567895 round up.
      {"#####.####", 12345.67895, "12345.6790"},
      {"#####.####", -0.5, "   -0.5000"},
      {"#####.####", -0.00004, "   -0.0000"},  // rounds to zero, keeps its sign
      {"###.#", static_cast<float>(100.0 * 256.0 / 1852.0), " 13.8"},
      {"###.#", 12.25f, " 12.3"},
      {"###.#", 12.35f, " 12.4"},  // stored as 12.3500003...
      {"###.#", 99.95f, " 99.9"},  // stored as 99.9499969...
      {"###.#", 0.06f, "  0.1"},
      {"###.#", 0.04f, "  0.0"},
      {"###.#", 9058.6f, "%9058.6"},
      {"###.##", 108.9f, "108.90"},
      {"###.##", 21845.0f, "%21845.00"},
      {"##.#", 2.5f, " 2.5"},
      {"#.#", 0.5f, "0.5"},
      {"#.#", -0.5f, "-.5"},  // no room for the 0 beside the sign
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(field(c.pattern, c.value), c.result);
  }
}

TEST_F(FillTemplateTest, PointFollowedByHashStartsFieldWithoutPositions) {
  const FieldCase cases[] = {
      {".##", 0.25f, ".25"},
      {"x.#", 0.5f, "x.5"},
      {".##", 1.5f, "%1.50"},  // one integer digit, no position for it
      // A point with no "#" behind it and no field before it is literal.
      {"No. ###", 5.0f, "No.   5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(field(c.pattern, c.value), c.result);
  }
}

TEST_F(FillTemplateTest, TextFields) {
  const FieldCase cases[] = {
      {"\\   \\", std::string_view("NDB"), "NDB  "},
      {"\\      \\", std::string_view("ABCDEFGHIJ"), "ABCDEFGH"},  // cut, never grown
      {"\\   \\", std::string_view(""), "     "},
      {"\\\\", std::string_view("VOR"), "VO"},  // two backslashes: 2 wide
      // A backslash not closed behind blanks only is literal.
      {"\\ x \\  \\", std::string_view("AB"), "\\ x AB  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(field(c.pattern, c.value), c.result);
  }
}

TEST_F(FillTemplateTest, LiteralTextAroundTheField) {
  EXPECT_EQ(filled(" Scenery Center North :  #####.####", {16384.5}),
            " Scenery Center North :  16384.5000\r\n");
}

TEST_F(FillTemplateTest, LiteralTailWrittenAfterLastValue) {
  EXPECT_EQ(filled("                Range :    ###.# nm", {static_cast<float>(13.8228)}),
            "                Range :     13.8 nm\r\n");
}

// Fields of 16 or more decimals round on the digit string; a value shown as
// zero there writes no digit at all, and its sign still needs a position.
TEST_F(FillTemplateTest, ManyDecimalsShowingZero) {
  EXPECT_EQ(field(".#################", -4.408238e-18), "%-.00000000000000000");
  EXPECT_EQ(field("#.####################", 0.0), "0.00000000000000000000");
  EXPECT_EQ(field("#.################", 1e-20), "0.0000000000000000");
}

TEST_F(FillTemplateTest, OverflowGrowsTheLine) {
  EXPECT_EQ(filled("[###] [###]", {1000.0f, -7.0f}), "[%1000] [ -7]\r\n");
}

TEST_F(FillTemplateTest, ValuesFillTheFieldsInOrder) {
  EXPECT_EQ(filled("### \\  \\ ##.#|", {12.0f, std::string_view("ABCDE"), 2.5f}),
            " 12 ABCD  2.5|\r\n");
}

TEST_F(FillTemplateTest, RestOfTemplateAfterNextFieldIsNotWritten) {
  // Literals stop at the field after the last value's.
  EXPECT_EQ(filled("A ### B ### C", {5.0f}), "A   5 B \r\n");
}

TEST_F(FillTemplateTest, FurtherValueStartsTheTemplateAgain) {
  EXPECT_EQ(filled("[##]", {1.0f, 2.0f}), "[ 1][ 2]\r\n");
}

TEST_F(FillTemplateTest, FieldOfTwentyFourIsAllowed) {
  // 21 positions, the point and 2 digits.
  EXPECT_EQ(filled("#####################.##", {1.0f}), std::string(20, ' ') + "1.00\r\n");
}

TEST_F(FillTemplateTest, FieldWiderThanTwentyFourIsIllegal) {
  EXPECT_EQ(error_of("######################.##", {1.0f}), kIllegalFunctionCall);
  EXPECT_EQ(error_of("#########################", {1.0f}), kIllegalFunctionCall);
}

TEST(FillTemplateAppendTest, AppendsBehindWhatTheStringHolds) {
  std::string lines = "kept|";
  fill_template(lines, "No. ###", {7.0f});
  fill_template(lines, "\\\\", {std::string_view("AB"), std::string_view("C")});
  EXPECT_EQ(lines, "kept|No.   7\r\nABC \r\n");  // a second value starts the template again
}

TEST_F(FillTemplateTest, TemplateWithoutFieldIsIllegal) {
  EXPECT_EQ(error_of("no field here.", {1.0f}), kIllegalFunctionCall);
  EXPECT_FALSE(written().ends_with("\r\n"));
}

TEST_F(FillTemplateTest, TextIntoNumberFieldIsTypeMismatch) {
  EXPECT_EQ(error_of("Type \\   \\ ### end", {std::string_view("NDB"), std::string_view("VOR")}),
            kTypeMismatch);
  // The first field and the literals up to the second stay, with no line end.
  EXPECT_EQ(written(), "Type NDB   ");
}

TEST_F(FillTemplateTest, NumberIntoTextFieldIsTypeMismatch) {
  EXPECT_EQ(error_of("## \\ \\", {3.0f, 4.0}), kTypeMismatch);
  EXPECT_EQ(written(), " 3 ");
}

// A line whose bound passes the stack's size is built in the caller's string
// and reads as the same pieces built on the stack.
TEST(FillTemplateAppendTest, LongLineReadsAsItsPieces) {
  const std::initializer_list<TemplateValue> values = {1.5f, -2.0f, 33.25, 1e6f,  0.04,  7.0f,
                                                       8.0f, 9.0f,  10.0f, 11.0f, 12.0f, 13.5};
  std::string expected = "[";
  for (const TemplateValue& value : values) expected += field("###.#", value) + "|";
  std::string line = "[";
  // Twelve values of "###.#|": a bound of more than 4,096 bytes.
  fill_template(line, "###.#|", values);
  EXPECT_EQ(line, expected + "\r\n");
}

}  // namespace
}  // namespace tarnweld
