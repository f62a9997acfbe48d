// The prompt's line editor as a piece of its own: the keys typed, the
// characters' widths and the terminal's width in; the reply and the bytes
// that draw it on the terminal out. It does no input or output itself: the
// console (console.cc) reads the keys and writes what the editor gives, and
// the system's console (native_console.h) tells the widths.
//
// The editor knows where each character sits on the screen, counted in
// columns from the start of the prompt's screen line, and writes every
// column itself, so that the screen always shows the reply it holds:
//   - a character takes the columns its width gives. A zero-width character
//     (a combining accent, a zero-width space) belongs to the character
//     before it: Backspace removes the two together;
//   - a Tab is a character of the reply, drawn as blanks to the next tab
//     stop (every 8 columns of a screen line) or to the margin;
//   - a character wider than the columns left on its screen line goes to
//     the start of the next one behind blanks to the margin, which count as
//     its columns (terminals differ in what they do with it themselves);
//   - Backspace erases exactly the columns of the character it removes: on
//     one screen line by backspaces ("\b \b"), otherwise by a carriage
//     return, cursor movement (CSI n A up, CSI n B down, CSI n C right) and
//     a clear to the line's end (CSI K). It never relies on a backspace
//     wrapping back to the line above, and never backspaces from the
//     margin, where the cursor waits for the next character to wrap:
//     terminals differ in both.
// At most kReplyLimit bytes are taken; a key beyond rings the
// bell ("\a"). The prompt starts at a given column of its screen line (0
// unless what stands before it there is known, such as the terminal's echo
// of keys typed ahead), and each of its bytes takes one column; it may itself
// wrap on a narrow terminal. On an endless line (kUnboundedColumns: a
// terminal that cannot move its cursor) only backspaces and blanks are
// written, and every redraw starts a new line.
//
//   LineEditor editor("Name?", 80, native_scan_character);
//   editor.key('a');   // gives "a"
//   editor.key(0x7F);  // gives "\b \b"; editor.reply() is ""
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tarnweld {

// The most bytes of a reply line that are taken, typed or redirected.
inline constexpr std::size_t kReplyLimit = 255;

// The first character of some typed bytes, under the user's character set.
struct CharacterScan {
  enum Kind {
    kIncomplete,  // more bytes may complete it
    kInvalid,     // no character starts with these bytes
    kControl,     // a control character: no glyph
    kComplete,    // a character that takes all of the bytes
  };
  Kind kind = kInvalid;
  std::size_t columns = 1;  // on the screen, for kComplete; 0 for a zero-width character
};
using CharacterScanner = CharacterScan (*)(std::string_view bytes);
// How a character's bytes are drawn: on a terminal a byte that starts no
// character goes out as its glyph, one column, as the scan counts it.
using CharacterShower = std::string (*)(std::string_view bytes);

// The width of a terminal whose lines the editor cannot cross (no cursor
// movement): it then treats the prompt's line as endless.
inline constexpr std::size_t kUnboundedColumns = std::numeric_limits<std::size_t>::max();

class LineEditor {
 public:
  // `prompt` is kept by reference: it outlives the editor. `columns`: the
  // terminal's width, at least 1.
  // `show` draws a character's bytes; without it they are written as they are.
  // `start_column`: where the prompt began on its screen line, below `columns`.
  LineEditor(std::string_view prompt, std::size_t columns, CharacterScanner scan,
             CharacterShower show = nullptr, std::size_t start_column = 0);

  [[nodiscard]] const std::string& reply() const { return reply_; }

  // A key typed, other than Esc, Enter and Ctrl+C, which the console takes
  // (what an Esc means depends on what follows it in time): a byte of a
  // character, taken once its character is complete (a byte that starts no
  // character is a character of one column); Backspace (0x08) or Delete
  // (0x7F); Tab. Other control keys do nothing. A control key drops the
  // bytes of a character not yet complete. Gives the bytes to write.
  [[nodiscard]] std::string key(char c);

  // Esc: removes every character, and drops the bytes of one not complete.
  [[nodiscard]] std::string clear();

  // The cursor, which waited at the margin behind the prompt, has been
  // moved to the start of the next screen line.
  void cursor_left_margin();

  // The prompt and the reply drawn anew from the start of the cursor's
  // line, laid out for a terminal `columns` wide: after a stop, when the
  // screen holds what others wrote and the cursor starts a line.
  [[nodiscard]] std::string redraw(std::size_t columns);

  // The prompt and the reply drawn again over themselves: from the prompt's
  // first column, everything to the screen's end cleared (CSI J) first. After
  // a continue that no stop came before, when the screen still holds what
  // the editor drew: however often it comes, the line is on the screen once.
  [[nodiscard]] std::string redraw_in_place();

  // The terminal is now `columns` wide. A line that stays within the first
  // screen line at both widths keeps its place; otherwise the terminal may
  // have rewrapped what it shows, and the prompt and the reply are drawn
  // again on a new line.
  [[nodiscard]] std::string resize(std::size_t columns);

 private:
  struct Character {
    std::size_t bytes;  // in the reply, the zero-width characters behind it included
    std::size_t width;  // its own columns: 0 only for a zero-width one that starts the reply
    bool tab;
    std::size_t pad = 0;      // blanks before it, to the margin
    std::size_t columns = 0;  // on the screen: the pad and its own
  };

  [[nodiscard]] bool fits(std::size_t bytes) const;
  std::string add(std::string_view bytes, std::size_t width, bool tab);
  std::string remove_last();
  // Sets the character's pad and columns for where the cursor is.
  void place(Character& character) const;
  [[nodiscard]] std::string drawn(const Character& character, std::string_view bytes) const;
  [[nodiscard]] std::string shown(std::string_view bytes) const;
  // The prompt and every character, from the prompt's start column.
  std::string draw_all();

  // The cursor: what was written moves it on; the others give the bytes
  // that move it back to `target`, which precedes it.
  void wrote(std::size_t columns);
  [[nodiscard]] std::size_t cursor_row() const;
  std::string back_to(std::size_t target);
  std::string move_to(std::size_t target);
  std::string erase_back_to(std::size_t target);

  std::string_view prompt_;
  std::size_t columns_;
  CharacterScanner scan_;
  CharacterShower show_;
  std::string reply_;
  std::vector<Character> characters_;
  std::string pending_;  // the bytes of a character not yet complete
  // The column of the prompt's first screen line where the prompt begins.
  std::size_t start_ = 0;
  // Where the next character goes, in columns from the start of the prompt's
  // first screen line; the end of what is drawn.
  std::size_t cursor_ = 0;
  // The last character written filled its screen line: the cursor waits in
  // the last column, and the terminal moves it to the next line only with
  // the next character.
  bool at_margin_ = false;
};

}  // namespace tarnweld
