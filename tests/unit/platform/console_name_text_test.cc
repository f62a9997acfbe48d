// Names and replies as a terminal shows them: printable characters of the
// user's character set as they are, control characters and bytes that start
// no character as code page 437 glyphs, and the columns all of it takes.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/console.h"

namespace tarnweld {
namespace {

// Runs a test under the LC_CTYPE locale `name`, the one before put back.
class CharacterSetTest : public ::testing::Test {
 protected:
  ~CharacterSetTest() override { std::setlocale(LC_CTYPE, before_.c_str()); }

  [[nodiscard]] static bool use_locale(const char* name) {
    return std::setlocale(LC_CTYPE, name) != nullptr;
  }

 private:
  std::string before_ = std::setlocale(LC_CTYPE, nullptr);
};

struct Case {
  const char* name;
  std::string bytes;
  std::string shown;
  std::size_t columns;
};

template <std::size_t N>
void expect_shown(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShownText shown = terminal_name_text(c.bytes);
    EXPECT_EQ(shown.bytes, c.shown);
    EXPECT_EQ(shown.columns, c.columns);
  }
}

TEST_F(CharacterSetTest, NamesInUtf8) {
  if (!use_locale("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  const Case cases[] = {
      {"a printable name as it is", "Caf\xC3\xA9", "Café", 4},
      {"escape sequences as glyphs", "Q\x1B]0;PWNED\aX\x1B[31mR", "Q←]0;PWNED•X←[31mR", 18},
      {"every C0 control and DEL", std::string("\x00\x01\x08\x09\x0A\x0D\x1B\x1F\x7F", 9),
       " ☺◘○◙♪←▼⌂", 9},
      // U+009B, the one-character control sequence introducer, is C2 9B.
      {"a C1 control: the glyphs of its bytes",
       "a\xC2\x9B"
       "2J",
       "a┬¢2J", 5},
      {"a byte that starts no character",
       "a\x9B"
       "2J",
       "a¢2J", 4},
      {"a character cut short at the end", "ab\xC3", "ab├", 3},
      {"a character cut short by another", "\xE2\x82(", "Γé(", 3},
      {"an overlong form", "\xC0\xAF", "└»", 2},
      {"double-width characters", "\xE6\x97\xA5\xE6\x9C\xAC", "日本", 4},
      {"printable and glyphs mixed", "\xC3\xA9\x07\xC3\xA9", "é•é", 3},
      // A format character that reorders or hides text is shown as a
      // control character is; its neighbours outside the ranges as they are.
      {"a right-to-left override: the glyphs of its bytes", "ABC\xE2\x80\xAEGNP", "ABCΓÇ«GNP", 9},
      {"a zero-width space",
       "a\xE2\x80\x8B"
       "b",
       "aΓÇïb", 5},
      {"the byte-order mark", "\xEF\xBB\xBF", "∩╗┐", 3},
      {"a tag character", "\xF3\xA0\x80\x81", "≤áÇü", 4},
      {"the character after the overrides", "a\xE2\x80\xAF", "a\u202F", 2},
      {"nothing", "", "", 0},
  };
  expect_shown(cases);
}

// ASCII only: a byte beyond it is no character, and glyphs the set lacks are
// question marks.
TEST_F(CharacterSetTest, NamesInTheCLocale) {
  ASSERT_TRUE(use_locale("C"));
  const Case cases[] = {
      {"ASCII as it is", "KSEA ~", "KSEA ~", 6},
      {"bytes beyond ASCII", "Caf\xC3\xA9", "Caf??", 5},
      {"controls", "Q\x1B[31mR\a", "Q?[31mR?", 8},
      {"a zero byte: a blank", std::string("a\0b", 3), "a b", 3},
  };
  expect_shown(cases);
}

TEST_F(CharacterSetTest, RedirectedOutputTakesTheBytes) {
  if (!use_locale("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  const std::string name = "Q\x1B[31mR\xC3\xA9\x9B";
  Console redirected;
  redirected.output_is_terminal = false;
  const ShownText as_bytes = console_name_text(redirected, name);
  EXPECT_EQ(as_bytes.bytes, name);
  EXPECT_EQ(as_bytes.columns, name.size());

  Console terminal;
  terminal.output_is_terminal = true;
  const ShownText as_glyphs = console_name_text(terminal, name);
  EXPECT_EQ(as_glyphs.bytes, "Q←[31mRé¢");
  EXPECT_EQ(as_glyphs.columns, 9u);
}

}  // namespace
}  // namespace tarnweld
