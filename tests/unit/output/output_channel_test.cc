#include "output/output_channel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"

namespace tarnweld {
namespace {

// A screen channel and a listing channel, each over a file kept in memory.
class OutputChannelTest : public testing::Test {
 protected:
  OutputFile screen_file_ = memory_output();
  OutputFile listing_file_ = memory_output();
  OutputChannel screen_{&screen_file_, true, 0};
  OutputChannel listing_{&listing_file_, false, 0};
};

TEST_F(OutputChannelTest, ItemsOfOneLineFollowEachOther) {
  print_text(screen_, "abc");
  print_text(screen_, "def");
  end_line(screen_);
  print_text(screen_, "g");
  EXPECT_EQ(screen_file_.buffer, "abcdef\r\ng");
}

TEST_F(OutputChannelTest, ItemThatFitsTheColumnsLeftStaysOnTheLine) {
  print_text(screen_, std::string(70, 'a'));
  print_text(screen_, std::string(10, 'b'));  // exactly the 10 columns left
  EXPECT_EQ(screen_file_.buffer, std::string(70, 'a') + std::string(10, 'b'));
}

TEST_F(OutputChannelTest, ItemLongerThanColumnsLeftStartsNewLine) {
  print_text(screen_, std::string(70, 'a'));
  print_text(screen_, std::string(11, 'b'));
  print_text(screen_, "c");
  EXPECT_EQ(screen_file_.buffer, std::string(70, 'a') + "\r\n" + std::string(11, 'b') + "c");
}

TEST_F(OutputChannelTest, FullLineBreaksBeforeNextItem) {
  print_text(screen_, std::string(80, 'a'));  // the first item of a line: no break before it
  print_text(screen_, "b");
  EXPECT_EQ(screen_file_.buffer, std::string(80, 'a') + "\r\nb");
}

TEST_F(OutputChannelTest, ItemLongerThanScreenIsWrittenWholeAndEndsTheLine) {
  print_text(screen_, std::string(100, 'a'));
  // 100 characters are on the line, not 20 on a second screen line: the
  // next item, however short, starts a new line.
  print_text(screen_, "x");
  EXPECT_EQ(screen_file_.buffer, std::string(100, 'a') + "\r\nx");
}

TEST_F(OutputChannelTest, LongItemAfterLineEndHasNoBreakBeforeIt) {
  print_text(screen_, "abc");
  end_line(screen_);
  print_text(screen_, std::string(90, 'a'));
  EXPECT_EQ(screen_file_.buffer, "abc\r\n" + std::string(90, 'a'));
}

TEST_F(OutputChannelTest, BytesWrittenWithoutRuleCountAsColumns) {
  write_bytes(screen_, std::string(79, 'a'));
  print_text(screen_, "bc");
  EXPECT_EQ(screen_file_.buffer, std::string(79, 'a') + "\r\nbc");
}

// A whole line, its line end included, is written as it stands, and the
// next item starts at the first column.
TEST_F(OutputChannelTest, WholeLineStartsTheNextItemAtColumnOne) {
  print_text(screen_, std::string(70, 'a'));
  write_line(screen_, std::string(20, 'b') + "\r\n");
  print_text(screen_, std::string(80, 'c'));  // fits the 80 columns of a new line
  EXPECT_EQ(screen_file_.buffer,
            std::string(70, 'a') + std::string(20, 'b') + "\r\n" + std::string(80, 'c'));
}

// A line appended in place lands behind what the channel holds, and the
// next item starts at the first column, as after write_line.
TEST_F(OutputChannelTest, LineWrittenInPlaceStartsTheNextItemAtColumnOne) {
  print_text(screen_, std::string(70, 'a'));
  write_line_in_place(screen_,
                      [](std::string& buffer) { buffer += std::string(20, 'b') + "\r\n"; });
  print_text(screen_, std::string(80, 'c'));
  EXPECT_EQ(screen_file_.buffer,
            std::string(70, 'a') + std::string(20, 'b') + "\r\n" + std::string(80, 'c'));
}

TEST_F(OutputChannelTest, ListingLinesAreNeverBroken) {
  print_text(listing_, std::string(70, 'a'));
  print_text(listing_, std::string(20, 'b'));
  print_text(listing_, std::string(100, 'c'));
  print_number(listing_, 1.0f);
  end_line(listing_);
  EXPECT_EQ(listing_file_.buffer,
            std::string(70, 'a') + std::string(20, 'b') + std::string(100, 'c') + " 1 \r\n");
}

TEST_F(OutputChannelTest, PrintNumberAddsOneBlank) {
  print_number(screen_, 17234.0f);
  print_number(screen_, -3.25f);
  print_number(screen_, 109.55);
  EXPECT_EQ(screen_file_.buffer, " 17234 -3.25  109.55 ");
}

TEST_F(OutputChannelTest, NumberItemIncludesItsBlankInTheWidthRule) {
  print_text(screen_, std::string(73, 'a'));
  print_number(screen_, 17234.0f);  // " 17234 " is 7: fits the 7 columns left
  print_number(screen_, 5.0f);
  EXPECT_EQ(screen_file_.buffer, std::string(73, 'a') + " 17234 \r\n 5 ");
}

TEST_F(OutputChannelTest, ItemCountsTheColumnsItTakesNotItsBytes) {
  // Two glyphs of three bytes each take two columns: they fit the two left.
  const std::string glyphs = "\xE2\x82\xAC\xE2\x82\xAC";
  print_text(screen_, std::string(78, 'a'));
  print_text(screen_, glyphs, 2);
  print_text(screen_, "x");
  EXPECT_EQ(screen_file_.buffer, std::string(78, 'a') + glyphs + "\r\nx");
}

}  // namespace
}  // namespace tarnweld
