#include "platform/console.h"

#include <array>
#include <cstdint>
#include <vector>

#include "errors/line_end.h"
#include "errors/run_error.h"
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
// bytes and the columns its echo took. On a terminal a byte that starts no
// character is echoed as its glyph (terminal_name_text).
class EditedLine {
 public:
  EditedLine(std::string& line, std::string_view prompt, bool to_terminal)
      : line_(line), prompt_(prompt), to_terminal_(to_terminal) {}

  [[nodiscard]] bool fits(std::size_t bytes) const { return line_.size() + bytes <= kReplyLimit; }

  // Adds a character and gives its echo. A tab is echoed as the blanks up
  // to the next tab stop, so that its removal knows the columns it took.
  std::string add(std::string_view bytes, std::size_t columns) {
    std::string echo = shown(bytes);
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
        shown += this->shown(bytes);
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

  [[nodiscard]] std::string shown(std::string_view bytes) const {
    return to_terminal_ ? terminal_name_text(bytes).bytes : std::string(bytes);
  }

  // Back over `columns`, blanks over them, and back again.
  static std::string erasure(std::size_t columns) {
    std::string erase(columns, '\b');
    erase.append(columns, ' ');
    erase.append(columns, '\b');
    return erase;
  }

  std::string& line_;
  std::string_view prompt_;
  bool to_terminal_;
  std::vector<Character> characters_;
  std::size_t total_columns_ = 0;
};

LineEnd edit_line(Console& console, std::string& line, std::string_view prompt) {
  const RawMode raw(console);
  EditedLine edited(line, prompt, console.output_is_terminal);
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
      if (key == KeyRead::kFailed) raise_error(kDeviceIoError);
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
    if (key == KeyRead::kFailed) raise_error(kDeviceIoError);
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

// Code page 437's glyphs, 0x00 as a blank.
constexpr std::array<std::uint16_t, 256> kCp437{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

void append_utf8(std::string& out, std::uint16_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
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

std::string cp437_glyphs(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) append_utf8(out, kCp437[static_cast<unsigned char>(c)]);
  return out;
}

std::string console_text(const Console& console, std::string_view bytes) {
  return console.output_is_terminal ? native_glyphs(bytes) : std::string(bytes);
}

ShownText terminal_name_text(std::string_view bytes) {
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
    // says of it.
    const bool control_byte = lead < 0x20 || lead == 0x7F;
    if (scan.kind == CharacterScan::kComplete && !control_byte) {
      show_glyphs_to(at);
      shown.bytes += bytes.substr(at, length);
      shown.columns += scan.columns;
      at += length;
      glyphs_from = at;
    } else {
      // A control character's bytes are all glyphs; after a byte that starts
      // no character, the next may start one.
      at += scan.kind == CharacterScan::kControl ? length : 1;
    }
  }
  show_glyphs_to(at);
  return shown;
}

ShownText console_name_text(const Console& console, std::string_view bytes) {
  if (console.output_is_terminal) return terminal_name_text(bytes);
  return {std::string(bytes), bytes.size()};
}

}  // namespace tarnweld
