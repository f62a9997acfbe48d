#include "platform/console.h"

#include "errors/line_end.h"
#include "platform/line_editor.h"
#include "platform/native_console.h"

// The console's line editor and code page, the same on every system; the
// system's own operations are in console_posix.cc and console_windows.cc.

namespace tarnweld {
namespace {

constexpr char kCtrlC = 0x03;
constexpr char kEscape = 0x1B;
constexpr std::string_view kClosingPromptText = "Hit any key to return to system";
// How long an Esc waits for the rest of a key's escape sequence.
constexpr int kEscapeSequenceMillis = 40;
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

// Drops the rest of an escape sequence a key sent (an arrow, a function
// key), which goes on with `c`: those keys have no use here.
void skip_escape_sequence(const Console& console, char c) {
  if (c == 'O') {
    (void)native_read_byte(console, c);
  } else {
    while (native_read_byte(console, c) && !(c >= 0x40 && c <= 0x7E)) {
    }
  }
}

LineEnd edit_line(Console& console, std::string& line, std::string_view prompt) {
  const RawMode raw(console);
  LineEditor editor(prompt, native_terminal_columns(console), native_scan_character);
  const auto ended = [&](LineEnd end) {
    line = editor.reply();
    return end;
  };
  bool held = false;  // `c` holds a key read ahead
  char c = 0;
  for (;;) {
    if (!held) {
      const KeyRead key = native_read_key(console, c);
      if (key == KeyRead::kEnd) return ended(LineEnd::kEndOfInput);
      if (key == KeyRead::kBreak) return ended(LineEnd::kBreak);
      if (key == KeyRead::kResumed) {
        show(console, editor.redraw(native_terminal_columns(console)));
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
      if (native_byte_waiting(console, kEscapeSequenceMillis) && native_read_byte(console, c)) {
        if (c == '[' || c == 'O') {
          skip_escape_sequence(console, c);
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
    if (key == KeyRead::kResumed || key == KeyRead::kResized) continue;
    if (c == '\n') return LineEnd::kEnter;
    if (carriage_return && line.size() < kReplyLimit) line += '\r';
    carriage_return = c == '\r';
    if (!carriage_return && line.size() < kReplyLimit) line += c;
  }
}

LineEnd read_redirected_line(const Console& console, std::string& line) {
  return read_plain_line(
      line, [&](char& c) { return native_read_byte(console, c) ? KeyRead::kKey : KeyRead::kEnd; });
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
           read == KeyRead::kResized) {
      if (read == KeyRead::kResumed) {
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

}  // namespace tarnweld
