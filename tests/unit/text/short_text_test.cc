// A short text in a fixed-width field is its first bytes and blanks, whatever
// the text held before it: the held bytes behind a text are blanks after
// every way of writing it.
#include "text/short_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "errors/run_error.h"
#include "support/raised_error.h"
#include "text/number_text.h"

namespace tarnweld {
namespace {

template <std::size_t Width>
std::string in_field(const ShortText& text) {
  std::array<char, Width + 1> out;
  out.fill('#');
  text.put_field<Width>(out.data());
  EXPECT_EQ(out[Width], '#') << "stored beyond the field";
  return std::string(out.data(), Width);
}

template <std::size_t Width>
std::string in_trimmed_field(const ShortText& text) {
  std::array<char, Width + 1> out;
  out.fill('#');
  text.put_trimmed_field<Width>(out.data());
  EXPECT_EQ(out[Width], '#') << "stored beyond the field";
  return std::string(out.data(), Width);
}

TEST(ShortTextTest, FieldIsTheTextCutOrPadded) {
  struct Case {
    std::string_view text;
    std::string_view in_five;
    std::string_view in_eight;
  };
  const Case cases[] = {
      {"", "     ", "        "},
      {"NDB", "NDB  ", "NDB     "},
      {"VOR12", "VOR12", "VOR12   "},
      {"VOR123", "VOR12", "VOR123  "},
      {"0123456789ABCDEFGHIJ0123456789A", "01234", "01234567"},  // the longest held
  };
  for (const Case& c : cases) {
    const ShortText text(c.text);
    EXPECT_EQ(in_field<5>(text), c.in_five) << c.text;
    EXPECT_EQ(in_field<8>(text), c.in_eight) << c.text;
  }
}

TEST(ShortTextTest, TrimmedFieldDropsTheBlanksAround) {
  struct Case {
    std::string_view text;
    std::string_view in_five;
  };
  const Case cases[] = {
      {" 16384", "16384"}, {" 0", "0    "},      {"  12  ", "12   "}, {"   ", "     "},
      {"", "     "},       {" 123456", "12345"}, {"A", "A    "},      {"  A B  ", "A B  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(in_trimmed_field<5>(ShortText(c.text)), c.in_five) << '"' << c.text << '"';
  }
  // What is left ends near the end of the longest text held: the field
  // still holds it whole and blanks, and no more.
  const std::string blanks(kShortTextCapacity, ' ');
  EXPECT_EQ(in_trimmed_field<8>(ShortText(blanks)), "        ");
  EXPECT_EQ(in_trimmed_field<8>(ShortText(blanks.substr(2) + "AB")), "AB      ");
  EXPECT_EQ(in_trimmed_field<8>(ShortText(blanks.substr(4) + "ABC ")), "ABC     ");
  EXPECT_EQ(in_trimmed_field<8>(ShortText(blanks.substr(10) + "ABCDEFGH  ")), "ABCDEFGH");
  EXPECT_EQ(in_trimmed_field<8>(ShortText(blanks.substr(8) + "ABCDEFGH")), "ABCDEFGH");
}

// Each way a text is written over a longer one leaves only blanks behind it.
TEST(ShortTextTest, ShorterTextOverALongerOneLeavesBlanksBehind) {
  ShortText text("0123456789");
  text = "NDB";
  EXPECT_EQ(in_field<8>(text), "NDB     ");
  text = ShortText("0123456789");
  text.rebuild([](char* out) {
    out[0] = '7';
    return out + 1;
  });
  EXPECT_EQ(in_field<8>(text), "7       ");
  text = ShortText("0123456789");
  assign_whole_number_text(text, 42);
  EXPECT_EQ(in_field<8>(text), " 42     ");
  EXPECT_EQ(in_trimmed_field<5>(text), "42   ");
  text = "VOR";
  text += "12";
  EXPECT_EQ(in_field<8>(text), "VOR12   ");
  text += text;  // a piece of itself
  EXPECT_EQ(text.view(), "VOR12VOR12");
}

TEST(ShortTextTest, LongestTextIsHeldAndOneMoreIsRefused) {
  const std::string longest(kShortTextCapacity, 'x');
  EXPECT_EQ(ShortText(longest).view(), longest);
  ShortText text(longest.substr(1));
  EXPECT_EQ(support::error_of([&] { text += "y"; }), std::nullopt);
  EXPECT_EQ(text.view(), longest.substr(1) + "y");
  EXPECT_EQ(support::error_of([&] { text += "z"; }), kIllegalFunctionCall);
  EXPECT_EQ(support::error_of([&] { (void)ShortText(longest + "x"); }), kIllegalFunctionCall);
}

}  // namespace
}  // namespace tarnweld
