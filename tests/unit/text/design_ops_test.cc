// The operations the design names that the run does not call (design_ops.h).
#include "text/design_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "errors/run_error.h"
#include "support/raised_error.h"

namespace tarnweld {
namespace {

using support::error_of;

TEST(DesignOpsTest, RepeatCharAndBlanks) {
  EXPECT_EQ(repeat_char(3, "xyz"), "xxx");
  EXPECT_EQ(repeat_char(0, "x"), "");
  EXPECT_EQ(blanks(4), "    ");
  EXPECT_EQ(blanks(0), "");
}

TEST(DesignOpsTest, NegativeCountOrEmptyTextIsIllegal) {
  EXPECT_EQ(error_of([] { (void)repeat_char(-1, "x"); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([] { (void)repeat_char(2, ""); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([] { (void)repeat_char(0, ""); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([] { (void)blanks(-1); }), kIllegalFunctionCall);
}

TEST(DesignOpsTest, CharTextOfEveryByte) {
  EXPECT_EQ(char_text(0), std::string(1, '\0'));
  EXPECT_EQ(char_text(65), "A");
  EXPECT_EQ(char_text(255), "\xFF");
  EXPECT_EQ(error_of([] { (void)char_text(-1); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([] { (void)char_text(256); }), kIllegalFunctionCall);
}

struct FitCase {
  std::string_view text;
  std::size_t width;
  std::string_view field;
};

TEST(DesignOpsTest, FitTextGivesExactlyTheWidth) {
  const FitCase cases[] = {
      {"", 5, "     "},    {"VOR123", 5, "VOR12"}, {"ABCDEFGHIJ", 8, "ABCDEFGH"},
      {"NDB", 5, "NDB  "}, {"ABCDE", 5, "ABCDE"},  {"ABC", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" into " << c.width);
    EXPECT_EQ(fit_text(c.text, c.width), c.field);
  }
}

struct NearestCase {
  double value;
  long nearest;
};

TEST(DesignOpsTest, NearestInt16GoesToEvenAtHalf) {
  const NearestCase cases[] = {
      {2.5, 2},           {3.5, 4},           {-2.5, -2}, {0.5, 0},         {1.5, 2},
      {2.4, 2},           {2.6, 3},           {-2.6, -3}, {32766.5, 32766}, {32767.4, 32767},
      {-32768.4, -32768}, {-32768.5, -32768},  // halfway, and -32768 is even
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(nearest_int16(c.value), c.nearest);
  }
}

TEST(DesignOpsTest, NearestInt16OutOfRangeOverflows) {
  // 32767.5 goes to the even 32768, which is out of range.
  for (const double value : {32767.5, 40000.0, -32768.6, -1e10}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(error_of([value] { (void)nearest_int16(value); }), kOverflow);
  }
}

TEST(DesignOpsTest, NearestInt32GoesToEvenAtHalf) {
  const NearestCase cases[] = {
      {2.5, 2},
      {-1.5, -2},
      {2147483646.5, 2147483646},
      {2147483647.25, 2147483647},
      {-2147483648.5, -2147483648L},  // halfway, to the even end of the range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(nearest_int32(c.value), c.nearest);
  }
}

TEST(DesignOpsTest, NearestInt32OutOfRangeOverflows) {
  for (const double value : {2147483647.5, -2147483648.75, 1e12}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(error_of([value] { (void)nearest_int32(value); }), kOverflow);
  }
}

TEST(DesignOpsTest, FloorValueIsLargestWholeNotAbove) {
  const std::pair<double, double> cases[] = {
      {-0.5, -1.0}, {2.7, 2.0}, {-3.0, -3.0}, {0.0, 0.0}, {1e20, 1e20}, {-1e-300, -1.0},
  };
  for (const auto& [value, floor] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(floor_value(value), floor);
  }
}

}  // namespace
}  // namespace tarnweld
