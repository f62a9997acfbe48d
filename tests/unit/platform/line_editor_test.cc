// The line editor without a terminal: keys in, the reply and the exact bytes
// that draw it out, for terminals of a given width. The characters' widths
// come from a small table of the test's own, not from a locale.
#include "platform/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tarnweld {
namespace {

constexpr std::string_view kPrompt = "Scenery to decode (no .SC1 !)";  // 29 columns
constexpr char kEsc = 0x1B;

// UTF-8 with the widths a terminal gives: combining marks and the zero-width
// space none, CJK ideographs two, C1 controls no glyph, the rest one.
CharacterScan scan_utf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if ((lead >= 0x80 && lead < 0xC0) || lead >= 0xF8) return {CharacterScan::kInvalid, 1};
  if (bytes.size() < length) return {CharacterScan::kIncomplete, 0};
  if (bytes.size() > length) return {CharacterScan::kInvalid, 1};
  auto code = static_cast<char32_t>(length == 1 ? lead : lead & (0x7F >> length));
  for (std::size_t i = 1; i < length; ++i) {
    code = code << 6 | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  if (code >= 0x80 && code <= 0x9F) return {CharacterScan::kControl, 0};
  if ((code >= 0x0300 && code <= 0x036F) || code == 0x200B) return {CharacterScan::kComplete, 0};
  if (code >= 0x4E00 && code <= 0x9FFF) return {CharacterScan::kComplete, 2};
  return {CharacterScan::kComplete, 1};
}

struct Typed {
  std::string reply;
  std::string drawn;  // every byte the editor gave
};

// Types `keys` at `editor`, an Esc byte taken as the Esc key, and gives
// what the editor drew.
std::string type_at(LineEditor& editor, std::string_view keys) {
  std::string drawn;
  for (const char c : keys) drawn += c == kEsc ? editor.clear() : editor.key(c);
  return drawn;
}

Typed type(std::string_view keys, std::size_t columns) {
  LineEditor editor(kPrompt, columns, scan_utf8);
  Typed typed;
  typed.drawn = type_at(editor, keys);
  typed.reply = editor.reply();
  return typed;
}

std::string up(int rows) { return "\x1b[" + std::to_string(rows) + "A"; }
std::string down(int rows) { return "\x1b[" + std::to_string(rows) + "B"; }
const std::string kClear = "\x1b[K";  // to the line's end
std::string right(int columns) { return "\x1b[" + std::to_string(columns) + "C"; }

const std::string kRubOut = "\b \b";
const std::string kRubOutWide = "\b\b  \b\b";

struct Case {
  const char* name;
  std::size_t columns;
  std::string keys;
  std::string reply;
  std::string drawn;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Typed typed = type(c.keys, c.columns);
    EXPECT_EQ(typed.reply, c.reply);
    EXPECT_EQ(typed.drawn, c.drawn);
  }
}

TEST(LineEditor, TypingAndRemovalOnOneScreenLine) {
  expect_cases({
      {"typed characters are echoed", 80, "abc", "abc", "abc"},
      {"Backspace rubs out the last character", 80, "abx\bc", "abc", "abx" + kRubOut + "c"},
      {"Delete does the same", 80,
       "abx\x7f"
       "c",
       "abc", "abx" + kRubOut + "c"},
      {"a removal on an empty line does nothing", 80, "\x7f\ba", "a", "a"},
      {"a wide character is rubbed out over its two columns", 80, "日本\x7fX", "日X",
       "日本" + kRubOutWide + "X"},
      {"Esc rubs out every character", 80,
       "a日b\x1b"
       "c",
       "c", "a日b" + kRubOut + kRubOutWide + kRubOut + "c"},
      {"Esc on an empty line does nothing", 80,
       "\x1b"
       "a",
       "a", "a"},
      {"other control keys do nothing", 80,
       "a\x01\x02\x1f"
       "b",
       "ab", "ab"},
      {"a byte that starts no character is one of one column", 80,
       "\xff\x7f"
       "a",
       "a", "\xff" + kRubOut + "a"},
      {"a C1 control is no character", 80,
       "a\xc2\x85"
       "b",
       "ab", "ab"},
      {"a control key drops a character not yet complete", 80,
       "a\xe6\x97\x01"
       "b",
       "ab", "ab"},
      {"Backspace drops it too, and removes the character before", 80, "ab\xe6\x97\x7f", "a",
       "ab" + kRubOut},
  });
}

// A zero-width character belongs to the one before it: shown there, removed
// with it, taking no column of its own.
TEST(LineEditor, ZeroWidthCharactersGoWithTheCharacterBefore) {
  expect_cases({
      {"a combining accent goes with its letter", 80, "abe\xcc\x81\x7f\x7fX", "aX",
       "abe\xcc\x81" + kRubOut + kRubOut + "X"},
      {"a zero-width space goes with the character before it", 80,
       "a\xe2\x80\x8b\x7f"
       "c",
       "c", "a\xe2\x80\x8b" + kRubOut + "c"},
      {"several marks go together", 80, "ae\xcc\x81\xcc\x88\x7f", "a",
       "ae\xcc\x81\xcc\x88" + kRubOut},
      {"a mark on a wide character", 80,
       "日\xcc\x81\x7f"
       "a",
       "a", "日\xcc\x81" + kRubOutWide + "a"},
      {"Esc removes the marks with the rest", 80,
       "e\xcc\x81\x1b"
       "b",
       "b", "e\xcc\x81" + kRubOut + "b"},
      // With no character before it in the reply, the terminal drew it into
      // the prompt's last cell, which its removal draws again.
      {"a mark that starts the reply", 80,
       "\xcc\x81\x7f"
       "a",
       "a", "\xcc\x81\b)a"},
      {"a mark that starts the reply, then a letter", 80,
       "\xcc\x81x\x7f\x7f"
       "a",
       "a", "\xcc\x81x" + kRubOut + "\b)a"},
  });
}

// Tab stops every 8 columns, counted from the prompt's line start: the
// prompt's 29 columns put the first stop behind it at 32.
TEST(LineEditor, TabReachesTheNextTabStop) {
  expect_cases({
      {"a tab after the prompt", 80, "a\tb", "a\tb", "a  b"},
      {"tabs from stop to stop", 80, "abc\t\td", "abc\t\td", "abc" + std::string(16, ' ') + "d"},
      {"a tab removed", 80,
       "a\t\x7f"
       "b",
       "ab", "a  \b\b  \b\bb"},
      // The columns the removed characters took are given back exactly: the
      // tab behind them still reaches the stop at 32.
      {"a tab after a Backspace", 80, "ab\x7f\tx", "a\tx", "ab" + kRubOut + "  x"},
      {"a tab after removing a wide character", 80, "a日\x7f\tx", "a\tx",
       "a日" + kRubOutWide + "  x"},
      {"a tab after removing a tab", 80, "a\t\x7f\tx", "a\tx", "a  \b\b  \b\b  x"},
      {"a tab after Esc", 80, "abc\x1b\tx", "\tx", "abc" + kRubOut + kRubOut + kRubOut + "   x"},
      // The margin ends the blanks of a tab whose stop lies beyond it.
      {"a tab to the margin", 34, "abc\td", "abc\td", "abc  d"},
  });
}

TEST(LineEditor, ReplyHoldsAtMost255Bytes) {
  const std::string full(kReplyLimit, 'a');
  const std::string one_short(kReplyLimit - 1, 'a');
  const std::string two_short(kReplyLimit - 2, 'a');
  // Columns enough that the whole reply stays on one screen line.
  const std::size_t wide = 400;
  expect_cases({
      {"the 255th byte is taken", wide, one_short + "b", one_short + "b", one_short + "b"},
      {"the 256th rings the bell", wide, full + "b", full, full + "\a"},
      {"after a removal a key fits again", wide,
       full + "b\x7f"
              "c",
       full.substr(1) + "c", full + "\a" + kRubOut + "c"},
      // The limit counts bytes, not characters.
      {"a two-byte character in the last two bytes", wide, two_short + "\xc3\xa9",
       two_short + "\xc3\xa9", two_short + "\xc3\xa9"},
      {"a two-byte character with one byte left", wide, one_short + "\xc3\xa9", one_short,
       one_short + "\a"},
      {"a zero-width character with no byte left", wide, full + "\xcc\x81", full, full + "\a"},
      {"a tab with no byte left", wide, full + "\t", full, full + "\a"},
  });
}

// A character that ends in the last column leaves the cursor waiting there
// for the next character to wrap it, where terminals differ on a backspace:
// the editor goes back by a carriage return and cursor movement instead.
TEST(LineEditor, RemovalsAtTheMarginAndAcrossALineStart) {
  const std::string to_40 = "abcdefghij";  // the prompt and these fill columns 0 to 38
  expect_cases({
      {"a character in the last column", 30,
       "a\x7f"
       "b",
       "b", "a\r" + right(29) + kClear + "b"},
      {"a character at the start of the next line", 30, "ab\x7f", "a", "ab" + kRubOut},
      {"back over the line start", 30, "ab\x7f\x7f", "",
       "ab" + kRubOut + "\r" + up(1) + right(29) + kClear},
      // A wide character with one column left goes to the next line behind a
      // blank; its removal erases the blank too.
      {"a wide character at the margin", 40, to_40 + "中", to_40 + "中", to_40 + " 中"},
      {"a wide character at the margin removed", 40, to_40 + "中\x7fX", to_40 + "X",
       to_40 + " 中" + "\r" + up(1) + right(39) + kClear + "\r" + down(1) + kClear + "\r" + up(1) +
           right(39) + "X"},
      {"a wide character that just fits", 41, to_40 + "中\x7f", to_40,
       to_40 + "中" + "\r" + right(39) + kClear},
      {"a tab to the margin removed", 34, "abc\td\x7f\x7f", "abc",
       "abc  d" + kRubOut + "\r" + up(1) + right(32) + kClear},
      // The prompt itself wraps on a narrow terminal: its 29 columns end in
      // the second screen line.
      {"behind a prompt that wraps", 20, "ab\x7f", "a", "ab" + kRubOut},
      {"across a line start behind a prompt that wraps", 20, "abcdefghijkl\x7f\x7f\x7f",
       "abcdefghi", "abcdefghijkl" + kRubOut + "\r" + up(1) + right(19) + kClear + kRubOut},
      {"a prompt that ends at the margin", 29,
       "a\x7f"
       "b",
       "b", "a" + kRubOut + "b"},
      {"a mark behind a prompt that ends at the margin", 29,
       "\xcc\x81\x7f"
       "a",
       "a", "\xcc\x81\r" + right(28) + ")a"},
  });
}

TEST(LineEditor, AnEndlessLineIsNeverLeftByCursorMovement) {
  expect_cases({
      {"no blank before a wide character", kUnboundedColumns, std::string(60, 'a') + "中\x7f",
       std::string(60, 'a'), std::string(60, 'a') + "中" + kRubOutWide},
      {"removals where a line would start", kUnboundedColumns, std::string(52, 'a') + "\x7f\x7f",
       std::string(50, 'a'), std::string(52, 'a') + kRubOut + kRubOut},
  });
}

TEST(LineEditor, RedrawAfterAStopDrawsThePromptAndTheReplyOnce) {
  LineEditor editor(kPrompt, 80, scan_utf8);
  (void)type_at(editor, "a\t\xcc\x81中e\xcc\x81");
  EXPECT_EQ(editor.redraw(80), "\r" + std::string(kPrompt) + "a  \xcc\x81中e\xcc\x81");
  // The editor goes on from the redrawn line.
  EXPECT_EQ(editor.key(0x7F), kRubOut);
  EXPECT_EQ(editor.reply(), "a\t\xcc\x81中");
}

TEST(LineEditor, RedrawLaysTheLineOutForTheTerminalsWidthNow) {
  LineEditor editor(kPrompt, 80, scan_utf8);
  (void)type_at(editor, "abcdefghij中");
  // At 40 columns the wide character no longer fits behind the j.
  EXPECT_EQ(editor.redraw(40), "\r" + std::string(kPrompt) + "abcdefghij 中");
  EXPECT_EQ(editor.key(0x7F),
            "\r" + up(1) + right(39) + kClear + "\r" + down(1) + kClear + "\r" + up(1) + right(39));
  EXPECT_EQ(editor.reply(), "abcdefghij");
}

TEST(LineEditor, ResizeRedrawsOnANewLineOnlyWhatTheTerminalMayHaveRewrapped) {
  {
    SCOPED_TRACE("a line within the first screen line at both widths");
    LineEditor editor(kPrompt, 80, scan_utf8);
    (void)type_at(editor, "abcdefghij");
    EXPECT_EQ(editor.resize(40), "");
    // The editor lays out for the new width: the wide character goes on.
    EXPECT_EQ(type_at(editor, "中"), " 中");
  }
  {
    SCOPED_TRACE("a line past the first screen line");
    LineEditor editor(kPrompt, 40, scan_utf8);
    (void)type_at(editor, "abcdefghij中");
    EXPECT_EQ(editor.resize(80), "\r\n" + std::string(kPrompt) + "abcdefghij中");
    EXPECT_EQ(editor.key(0x7F), kRubOutWide);
  }
  {
    SCOPED_TRACE("the same width");
    LineEditor editor(kPrompt, 40, scan_utf8);
    (void)type_at(editor, "abcdefghij中");
    EXPECT_EQ(editor.resize(40), "");
  }
}

// Behind text that stands before the prompt on its line (the terminal's echo
// of keys typed ahead), the editor counts from the prompt's real column: at
// 40 columns a prompt that begins in column 10 ends in column 38, so the
// reply's second character starts the next screen line.
TEST(LineEditor, PromptBehindOtherTextCountsFromItsColumn) {
  struct StartCase {
    const char* name;
    std::size_t start;
    std::string keys;
    std::string drawn;
  };
  const StartCase cases[] = {
      {"removal across the line start", 10, "ab\x7f\x7f",
       "ab" + kRubOut + "\r" + up(1) + right(39) + kClear},
      {"the same keys behind a prompt that begins its line", 0, "ab\x7f\x7f",
       "ab" + kRubOut + kRubOut},
      // Begun in column 11, the prompt fills its line: the cursor waits at
      // the margin, and the first character starts the next line.
      {"a prompt that ends at the margin", 11, "a\x7f", "a" + kRubOut},
      // Begun in column 9, the prompt and the "a" leave one column: the wide
      // character goes to the next line behind a blank.
      {"a wide character that no longer fits", 9, "a中", "a 中"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor(kPrompt, 40, scan_utf8, nullptr, c.start);
    EXPECT_EQ(type_at(editor, c.keys), c.drawn);
  }
}

TEST(LineEditor, RedrawInPlaceLeavesTheLineOnTheScreenOnce) {
  LineEditor editor(kPrompt, 40, scan_utf8, nullptr, 10);
  (void)type_at(editor, "abcde");  // "a" ends the prompt's line, "bcde" the next
  const std::string redrawn = "\r" + up(1) + right(10) + "\x1b[J" + std::string(kPrompt) + "abcde";
  // However often it comes, from the prompt's first column.
  EXPECT_EQ(editor.redraw_in_place(), redrawn);
  EXPECT_EQ(editor.redraw_in_place(), redrawn);
  EXPECT_EQ(editor.key(0x7F), kRubOut);
  EXPECT_EQ(editor.reply(), "abcd");
  // After a stop the line is drawn anew from the cursor's line start.
  EXPECT_EQ(editor.redraw(40), "\r" + std::string(kPrompt) + "abcd");
}

TEST(LineEditor, CursorThatLeftTheMarginBehindThePrompt) {
  // At 29 columns the prompt fills its line; the cursor was moved on to the
  // next line's start, from where a removal is a backspace.
  LineEditor editor(kPrompt, 29, scan_utf8);
  editor.cursor_left_margin();
  EXPECT_EQ(type_at(editor, "a"), "a");
  EXPECT_EQ(editor.redraw_in_place(), "\r" + up(1) + "\x1b[J" + std::string(kPrompt) + "a");
}

// On an endless line (TERM=dumb) a redraw starts a new line, and nothing
// moves the cursor across a line's start.
TEST(LineEditor, EndlessLineRedrawsOnANewLine) {
  LineEditor editor(kPrompt, kUnboundedColumns, scan_utf8);
  (void)type_at(editor, std::string(70, 'a'));
  const std::string line = std::string(kPrompt) + std::string(70, 'a');
  EXPECT_EQ(editor.redraw(kUnboundedColumns), "\r\n" + line);
  EXPECT_EQ(editor.redraw_in_place(), "\r\n" + line);
  EXPECT_EQ(editor.key(0x7F), kRubOut);
}

}  // namespace
}  // namespace tarnweld
