#include "platform/console.h"

#include "errors/line_end.h"
#include "errors/run_error.h"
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

ShownText shown_text(std::string_view bytes, bool format_as_control);

// A typed character's bytes as the terminal shows them: a byte that starts
// no character by its glyph (terminal_name_text). A format character is
// shown as it is while typed, in the columns the editor gives it.
std::string shown_on_terminal(std::string_view bytes) { return shown_text(bytes, false).bytes; }

LineEnd edit_line(Console& console, std::string& line, std::string_view prompt) {
  const RawMode raw(console);
  LineEditor editor(prompt, native_terminal_columns(console), native_scan_character,
                    console.output_is_terminal ? shown_on_terminal : nullptr);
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
      if (key == KeyRead::kFailed) raise_error(kDeviceIoError);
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
    if (key == KeyRead::kFailed) raise_error(kDeviceIoError);
    if (key == KeyRead::kResumed || key == KeyRead::kResized) continue;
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
