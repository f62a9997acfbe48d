#include "platform/console.h"

#include <chrono>
#include <optional>

#include "errors/line_end.h"
#include "errors/run_error.h"
#include "platform/cursor_report.h"
#include "platform/line_editor.h"
#include "platform/native_console.h"
#include "platform/utf16_text.h"
#include "text/utf8_text.h"

// The console's line editor and code page, the same on every system; the
// system's own operations are in console_posix.cc and console_windows.cc.

namespace tarnweld {
namespace {

constexpr char kCtrlC = 0x03;
constexpr char kEscape = 0x1B;
constexpr std::string_view kClosingPromptText = "Hit any key to return to system";
// How long an Esc waits for the rest of a key's escape sequence.
constexpr int kEscapeSequenceMillis = 40;
// How long the terminal is given to answer where its cursor is: a local
// terminal answers within milliseconds, one across a network within a
// round trip. Without an answer by then the prompt is taken to begin its line.
constexpr int kCursorReportMillis = 200;
// The pause before the closing prompt's key is awaited, so that a key still
// held from typing does not answer it.
constexpr int kClosingPauseMillis = 250;

// Raw mode for as long as it lives.
class RawMode {
 public:
  explicit RawMode(const Console& console) : console_(console) { native_raw_mode_begin(console); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  ~RawMode() { native_raw_mode_end(console_); }

 private:
  const Console& console_;
};

// Ctrl+C as a break while the terminal edits the line, for as long as it lives.
class BreakWatch {
 public:
  explicit BreakWatch(const Console& console) : console_(console) {
    native_break_watch_begin(console);
  }
  BreakWatch(const BreakWatch&) = delete;
  BreakWatch& operator=(const BreakWatch&) = delete;
  ~BreakWatch() { native_break_watch_end(console_); }

 private:
  const Console& console_;
};

void show(Console& console, std::string_view bytes) {
  put(console.out, bytes);
  flush(console.out);
}

// The keys of the reply: those that came while the terminal was asked where
// its cursor is first, in their order, then the keyboard's.
class Keys {
 public:
  explicit Keys(const Console& console) : console_(console) {}

  // The keys read ahead, to be given before the keyboard's.
  std::string& ahead() { return ahead_; }

  [[nodiscard]] KeyRead next(char& c) {
    if (take_ahead(c)) return KeyRead::kKey;
    return native_read_key(console_, c);
  }
  [[nodiscard]] bool next_byte(char& c) { return take_ahead(c) || native_read_byte(console_, c); }
  [[nodiscard]] bool byte_waiting(int millis) {
    return taken_ < ahead_.size() || native_byte_waiting(console_, millis);
  }

 private:
  bool take_ahead(char& c) {
    if (taken_ == ahead_.size()) return false;
    c = ahead_[taken_++];
    return true;
  }

  const Console& console_;
  std::string ahead_;
  std::size_t taken_ = 0;
};

// Drops the rest of an escape sequence a key sent (an arrow, a function
// key), which goes on with `c`: those keys have no use here. A cursor
// position report that came after its wait had ended is such a sequence too,
// and is dropped with them, never taken as keys.
void skip_escape_sequence(Keys& keys, char c) {
  if (c == 'O') {
    (void)keys.next_byte(c);
  } else {
    while (keys.next_byte(c) && !(c >= 0x40 && c <= 0x7E)) {
    }
  }
}

ShownText shown_text(std::string_view bytes, bool format_as_control);
// A cursor movement `count` columns to the right (CSI count C).
std::string cursor_right(std::size_t count) { return "\x1b[" + std::to_string(count) + "C"; }

// A typed character's bytes as the terminal shows them: a byte that starts
// no character by its glyph (terminal_name_text). A format character is
// shown as it is while typed, in the columns the editor gives it.
std::string shown_on_terminal(std::string_view bytes) { return shown_text(bytes, false).bytes; }

// The column the terminal reports its cursor in (from 1), asked with a
// cursor position query; nothing when no answer comes in time. Keys that
// come before the answer are kept ahead of the others.
std::optional<std::size_t> reported_column(Console& console, Keys& keys) {
  show(console, kCursorPositionQuery);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kCursorReportMillis);
  for (;;) {
    if (const std::optional<std::size_t> column = take_cursor_report(keys.ahead())) return column;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    char c;
    if (left <= 0 || !native_byte_waiting(console, static_cast<int>(left)) ||
        !native_read_byte(console, c)) {
      return std::nullopt;
    }
    keys.ahead() += c;
  }
}

// Where the prompt stands on its screen line.
struct PromptPlace {
  std::size_t start = 0;  // the column it began in
  // The cursor waited at the margin behind it, and now starts the next line.
  bool cursor_left_margin = false;
};

// Where the prompt began on its screen line, asked of the terminal when it
// can answer, else taken as the line's start.
PromptPlace place_of_prompt(Console& console, Keys& keys, std::string_view prompt,
                            std::size_t columns) {
  if (columns == kUnboundedColumns || !native_can_ask_cursor(console)) return {};
  // Keys typed ahead are read first, up to an Enter or a Ctrl+C, which end
  // the reply at once: then nothing is asked, and the keys behind them stay
  // in the terminal's input, for the shell that comes next.
  char c;
  while (native_byte_waiting(console, 0) && native_read_byte(console, c)) {
    keys.ahead() += c;
    if (c == '\r' || c == '\n' || c == kCtrlC) return {};
  }
  const std::optional<std::size_t> column = reported_column(console, keys);
  if (!column) return {};
  if (*column < columns) return {prompt_start_column(*column - 1, prompt.size(), columns)};
  // The last column: the cursor stands in it, or waits at the margin behind
  // a character written there. A blank tells: it goes into the last column
  // and leaves the cursor waiting there, or starts the next line.
  show(console, " ");
  const std::optional<std::size_t> after = reported_column(console, keys);
  if (after && *after < columns) {
    show(console, "\b");
    return {prompt_start_column(columns, prompt.size(), columns), true};
  }
  show(console, "\r" + cursor_right(columns - 1) + "\x1b[K");
  return {prompt_start_column(columns - 1, prompt.size(), columns)};
}

LineEnd edit_line(Console& console, std::string& line, std::string_view prompt) {
  const RawMode raw(console);
  Keys keys(console);
  const std::size_t columns = native_terminal_columns(console);
  const PromptPlace place = place_of_prompt(console, keys, prompt, columns);
  LineEditor editor(prompt, columns, native_scan_character,
                    console.output_is_terminal ? shown_on_terminal : nullptr, place.start);
  if (place.cursor_left_margin) editor.cursor_left_margin();
  const auto ended = [&](LineEnd end) {
    line = editor.reply();
    return end;
  };
  bool held = false;  // `c` holds a key read ahead
  char c = 0;
  for (;;) {
    if (!held) {
      const KeyRead key = keys.next(c);
      if (key == KeyRead::kEnd) return ended(LineEnd::kEndOfInput);
      if (key == KeyRead::kBreak) return ended(LineEnd::kBreak);
      if (key == KeyRead::kFailed) raise_error(kDeviceIoError);
      if (key == KeyRead::kResumed) {
        show(console, editor.redraw(native_terminal_columns(console)));
        continue;
      }
      if (key == KeyRead::kContinued) {
        show(console, editor.redraw_in_place());
        continue;
      }
      if (key == KeyRead::kResized) {
        show(console, editor.resize(native_terminal_columns(console)));
        continue;
      }
    }
    held = false;
    if (c == kCtrlC) {
      native_discard_input(console);
      return ended(LineEnd::kBreak);
    }
    if (c == '\r' || c == '\n') {
      show(console, kLineEnd);
      return ended(LineEnd::kEnter);
    }
    if (c == kEscape) {
      // A key's escape sequence follows its Esc at once; a lone Esc is the key.
      if (keys.byte_waiting(kEscapeSequenceMillis) && keys.next_byte(c)) {
        if (c == '[' || c == 'O') {
          skip_escape_sequence(keys, c);
          continue;
        }
        held = true;
      }
      show(console, editor.clear());
      continue;
    }
    show(console, editor.key(c));
  }
}

// A line of bytes that `next` gives, at most kReplyLimit of them kept.
template <typename Next>
LineEnd read_plain_line(std::string& line, Next next) {
  bool carriage_return = false;  // the last byte read was a CR not yet kept
  for (;;) {
    char c;
    const KeyRead key = next(c);
    if (key == KeyRead::kEnd) return LineEnd::kEndOfInput;
    if (key == KeyRead::kBreak) return LineEnd::kBreak;
    if (key == KeyRead::kFailed) raise_error(kDeviceIoError);
    if (key == KeyRead::kResumed || key == KeyRead::kContinued || key == KeyRead::kResized) {
      continue;
    }
    if (c == '\n') return LineEnd::kEnter;
    if (carriage_return && line.size() < kReplyLimit) line += '\r';
    carriage_return = c == '\r';
    if (!carriage_return && line.size() < kReplyLimit) line += c;
  }
}

// A reply file saved as "UTF-8 with BOM" begins with the mark, which is no
// part of the name. Bytes that only begin like it are the reply's.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

LineEnd read_redirected_line(Console& console, std::string& line) {
  std::string start;  // the input's first bytes, as far as they match the mark
  if (!console.input_begun) {
    console.input_begun = true;
    char c;
    while (start.size() < kByteOrderMark.size() && native_read_byte(console, c)) {
      start += c;
      if (c != kByteOrderMark[start.size() - 1]) break;
    }
    if (start == kByteOrderMark) start.clear();
  }
  std::size_t taken = 0;
  return read_plain_line(line, [&](char& c) {
    if (taken < start.size()) {
      c = start[taken++];
      return KeyRead::kKey;
    }
    return native_read_byte(console, c) ? KeyRead::kKey : KeyRead::kEnd;
  });
}

// A line the terminal edited and echoed itself.
LineEnd read_cooked_line(const Console& console, std::string& line) {
  const BreakWatch watch(console);
  return read_plain_line(line, [&](char& c) { return native_read_key(console, c); });
}

}  // namespace

LineEnd read_reply_line(Console& console, std::string& line, std::string_view prompt) {
  line.clear();
  flush(console.out);
  if (reply_is_edited(console)) return edit_line(console, line, prompt);
  if (console.input_is_terminal) return read_cooked_line(console, line);
  return read_redirected_line(console, line);
}

bool reply_is_edited(const Console& console) {
  return console.input_is_terminal &&
         (console.output_is_terminal || !native_terminal_edits_lines());
}

void show_nowhere(Console& console) {
  flush(console.out);
  console.out = memory_output();
  console.out.console = true;
  console.output = kNoHandle;
  console.output_is_terminal = false;
}

bool shows_closing_prompt(const Console& console) {
  return console.input_is_terminal && console.output_is_terminal && !native_in_background(console);
}

void closing_prompt(Console& console) {
  show(console, kLineEnd);
  show(console, kClosingPromptText);
  native_pause(kClosingPauseMillis);
  {
    const RawMode raw(console);
    native_discard_input(console);
    char key;
    KeyRead read;
    while ((read = native_read_key(console, key)) == KeyRead::kResumed ||
           read == KeyRead::kContinued || read == KeyRead::kResized) {
      if (read != KeyRead::kResized) {
        show(console, "\r");
        show(console, kClosingPromptText);
      }
    }
    // The rest of what the key sent (an arrow's escape sequence) is not
    // left for the next program.
    native_discard_input(console);
  }
  show(console, kLineEnd);
}

std::string console_text(const Console& console, std::string_view bytes) {
  return console.output_is_terminal ? native_glyphs(bytes) : std::string(bytes);
}

ShownText terminal_name_text(std::string_view bytes) { return shown_text(bytes, true); }

namespace {

// A name's bytes as terminal_name_text shows them; with `format_as_control`
// false, a format character that would reorder or hide text stays as it is.
ShownText shown_text(std::string_view bytes, bool format_as_control) {
  ShownText shown;
  std::size_t glyphs_from = 0;  // the first byte not yet shown
  const auto show_glyphs_to = [&](std::size_t end) {
    if (end == glyphs_from) return;
    shown.bytes += native_glyphs(bytes.substr(glyphs_from, end - glyphs_from));
    shown.columns += end - glyphs_from;
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    // The fewest bytes that make a character, or show that none starts here.
    std::size_t length = 1;
    CharacterScan scan = native_scan_character(bytes.substr(at, length));
    while (scan.kind == CharacterScan::kIncomplete && at + length < bytes.size()) {
      ++length;
      scan = native_scan_character(bytes.substr(at, length));
    }
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // A control byte is never shown as it is, whatever the character set
    // says of it; nor is a format character that would reorder or hide the
    // name's text, which is shown as a control character is.
    const bool control_byte = lead < 0x20 || lead == 0x7F;
    const Utf8Character character = first_utf8_character(bytes.substr(at, length));
    const bool format =
        format_as_control && character.length == length && is_format_character(character.code);
    if (scan.kind == CharacterScan::kComplete && !control_byte && !format) {
      show_glyphs_to(at);
      shown.bytes += bytes.substr(at, length);
      shown.columns += scan.columns;
      at += length;
      glyphs_from = at;
    } else {
      // A control character's bytes are all glyphs; after a byte that starts
      // no character, the next may start one.
      at += scan.kind == CharacterScan::kControl || format ? length : 1;
    }
  }
  show_glyphs_to(at);
  return shown;
}

}  // namespace

ShownText console_name_text(const Console& console, std::string_view bytes) {
  if (console.output_is_terminal) return terminal_name_text(bytes);
  return {std::string(bytes), bytes.size()};
}

}  // namespace tarnweld
