#include "platform/console.h"

#include <vector>

#include "errors/line_end.h"
#include "platform/native_console.h"

// The console's line editor and code page, the same on every system; the
// system's own operations are in console_posix.cc and console_windows.cc.

namespace tarnweld {
namespace {

constexpr char kCtrlC = 0x03;
constexpr char kBackspace = 0x08;
constexpr char kDelete = 0x7F;
constexpr char kEscape = 0x1B;
constexpr char kTab = 0x09;
constexpr std::string_view kBell = "\a";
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

// The reply as the editor holds it: its bytes, and for each character its
// bytes and the columns its echo took.
class EditedLine {
 public:
  EditedLine(std::string& line, std::string_view prompt) : line_(line), prompt_(prompt) {}

  [[nodiscard]] bool fits(std::size_t bytes) const { return line_.size() + bytes <= kReplyLimit; }

  // Adds a character and gives its echo. A tab is echoed as the blanks up
  // to the next tab stop, so that its removal knows the columns it took.
  std::string add(std::string_view bytes, std::size_t columns) {
    std::string echo(bytes);
    if (bytes == "\t") {
      columns = kTabStop - (prompt_.size() + total_columns_) % kTabStop;
      echo.assign(columns, ' ');
    }
    line_ += bytes;
    characters_.push_back({bytes.size(), columns});
    total_columns_ += columns;
    return echo;
  }

  // Removes the last character, if any, and gives what erases it.
  std::string remove_last() {
    if (characters_.empty()) return {};
    const Character last = characters_.back();
    characters_.pop_back();
    line_.resize(line_.size() - last.bytes);
    total_columns_ -= last.columns;
    return erasure(last.columns);
  }

  // Removes every character and gives what erases them.
  std::string clear() {
    std::string erase;
    while (!characters_.empty()) erase += remove_last();
    return erase;
  }

  // The prompt and the line from the start of the line, as shown.
  [[nodiscard]] std::string redraw() const {
    std::string shown = "\r";
    shown += prompt_;
    std::size_t at = 0;
    for (const Character& c : characters_) {
      const std::string_view bytes = std::string_view(line_).substr(at, c.bytes);
      if (bytes == "\t") {
        shown.append(c.columns, ' ');
      } else {
        shown += bytes;
      }
      at += c.bytes;
    }
    return shown;
  }

 private:
  struct Character {
    std::size_t bytes;
    std::size_t columns;
  };
  static constexpr std::size_t kTabStop = 8;

  // Back over `columns`, blanks over them, and back again.
  static std::string erasure(std::size_t columns) {
    std::string erase(columns, '\b');
    erase.append(columns, ' ');
    erase.append(columns, '\b');
    return erase;
  }

  std::string& line_;
  std::string_view prompt_;
  std::vector<Character> characters_;
  std::size_t total_columns_ = 0;
};

LineEnd edit_line(Console& console, std::string& line, std::string_view prompt) {
  const RawMode raw(console);
  EditedLine edited(line, prompt);
  std::string pending;  // the bytes of a character not yet complete
  // Takes the bytes of `pending` that make a character. Bytes that start no
  // character are taken one by one, each as a character of one column.
  const auto take_pending = [&] {
    while (!pending.empty()) {
      CharacterScan scan = native_scan_character(pending);
      if (scan.kind == CharacterScan::kIncomplete) return;
      std::size_t length = pending.size();
      if (scan.kind == CharacterScan::kInvalid) {
        length = 1;
        scan.columns = 1;
      }
      const std::string character = pending.substr(0, length);
      pending.erase(0, length);
      if (scan.kind == CharacterScan::kControl) continue;
      if (!edited.fits(character.size())) {
        show(console, kBell);
        continue;
      }
      show(console, edited.add(character, scan.columns));
    }
  };
  bool held = false;  // `c` holds a key read ahead
  char c = 0;
  for (;;) {
    if (!held) {
      const KeyRead key = native_read_key(console, c);
      if (key == KeyRead::kEnd) return LineEnd::kEndOfInput;
      if (key == KeyRead::kBreak) return LineEnd::kBreak;
      if (key == KeyRead::kResumed) {
        show(console, edited.redraw());
        continue;
      }
    }
    held = false;
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == kDelete;
    // A key between the bytes of a character ends it unfinished: its bytes,
    // never shown, are dropped.
    if (control) pending.clear();
    if (c == kCtrlC) {
      native_discard_input(console);
      return LineEnd::kBreak;
    }
    if (c == '\r' || c == '\n') {
      show(console, kLineEnd);
      return LineEnd::kEnter;
    }
    if (c == kBackspace || c == kDelete) {
      show(console, edited.remove_last());
      continue;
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
      show(console, edited.clear());
      continue;
    }
    if (c == kTab) {
      if (edited.fits(1)) {
        show(console, edited.add("\t", 0));
      } else {
        show(console, kBell);
      }
      continue;
    }
    if (control) continue;  // other control keys
    pending += c;
    take_pending();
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
    if (key == KeyRead::kResumed) continue;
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
    while (native_read_key(console, key) == KeyRead::kResumed) {
      show(console, "\r");
      show(console, kClosingPromptText);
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
