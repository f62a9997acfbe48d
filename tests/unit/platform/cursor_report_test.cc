// The terminal's cursor position report, found among typed keys, and the
// prompt's column worked out from it.
#include "platform/cursor_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnweld {
namespace {

TEST(CursorReport, TakenFromAmongTheKeys) {
  struct Case {
    const char* name;
    std::string keys;
    std::optional<std::size_t> column;
    std::string left;  // the keys once the report is taken out
  };
  const Case cases[] = {
      {"the report alone", "\x1b[3;30R", 30, ""},
      {"keys typed before and after it", "ks\x1b[12;5Rea", 5, "ksea"},
      {"an arrow key before it stays a key", "\x1b[A\x1b[1;1Rx", 1, "\x1b[Ax"},
      {"the first of two", "\x1b[1;7R\x1b[1;8R", 7, "\x1b[1;8R"},
      {"a report not yet whole", "a\x1b[3;3", std::nullopt, "a\x1b[3;3"},
      {"no column", "\x1b[3;R", std::nullopt, "\x1b[3;R"},
      {"no row", "\x1b[;4R", std::nullopt, "\x1b[;4R"},
      {"another final byte", "\x1b[3;4H", std::nullopt, "\x1b[3;4H"},
      {"a number too long to be a position", "\x1b[1;123456R", std::nullopt, "\x1b[1;123456R"},
      {"the longest number taken", "\x1b[1;12345R", 12345, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string keys = c.keys;
    EXPECT_EQ(take_cursor_report(keys), c.column);
    EXPECT_EQ(keys, c.left);
  }
}

TEST(CursorReport, PromptStartFromTheCursorBehindIt) {
  struct Case {
    const char* name;
    std::size_t behind;
    std::size_t prompt;
    std::size_t columns;
    std::size_t start;
  };
  const Case cases[] = {
      {"a prompt that begins its line", 29, 29, 80, 0},
      {"behind four columns of text", 33, 29, 80, 4},
      {"ending in the last column", 39, 29, 40, 10},
      {"waiting at the margin", 40, 29, 40, 11},
      // Begun in column 15 at 20 columns: 5 columns on its first line, 20 on
      // the next, 4 on the third.
      {"a prompt that wrapped twice", 4, 29, 20, 15},
      {"a prompt that wrapped, begun in column 0", 9, 29, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(prompt_start_column(c.behind, c.prompt, c.columns), c.start);
  }
}

}  // namespace
}  // namespace tarnweld
