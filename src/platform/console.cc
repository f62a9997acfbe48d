#include "platform/console.h"

#include <array>
#include <cstdint>

#include "platform/native_console.h"

// The console's line editor and code page, the same on every system; the
// system's own operations are in console_posix.cc and console_windows.cc.

namespace tarnweld {
namespace {

constexpr char kCtrlC = 0x03;
constexpr char kBackspace = 0x08;
constexpr char kDelete = 0x7F;
constexpr char kEscape = 0x1B;
constexpr std::string_view kBell = "\a";
constexpr std::string_view kRubOut = "\b \b";
constexpr std::string_view kLineEnd = "\r\n";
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

void show(Console& console, std::string_view bytes) {
  put(console.out, bytes);
  flush(console.out);
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes of a UTF-8 character that starts with `lead`.
std::size_t sequence_length(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  if (b >= 0xF0 && b <= 0xF7) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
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

// The number of characters (not bytes) of UTF-8 text.
std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += is_continuation(c) ? 0U : 1U;
  return count;
}

LineEnd edit_line(Console& console, std::string& line) {
  const RawMode raw(console);
  std::size_t refused_continuations = 0;  // bytes of a character that did not fit
  bool held = false;                      // `c` holds a key read ahead
  char c = 0;
  for (;;) {
    if (!held && !native_read_byte(console, c)) return LineEnd::kEndOfInput;
    held = false;
    if (c == kCtrlC) {
      native_discard_input(console);
      return LineEnd::kBreak;
    }
    if (c == '\r' || c == '\n') {
      show(console, kLineEnd);
      return LineEnd::kEnter;
    }
    if (c == kBackspace || c == kDelete) {
      if (line.empty()) continue;
      while (!line.empty() && is_continuation(line.back())) line.pop_back();
      if (!line.empty()) line.pop_back();
      show(console, kRubOut);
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
      std::string rub;
      for (std::size_t i = character_count(line); i > 0; --i) rub += kRubOut;
      line.clear();
      show(console, rub);
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20) continue;  // other control keys
    if (is_continuation(c) && refused_continuations > 0) {
      --refused_continuations;
      continue;
    }
    const std::size_t length = is_continuation(c) ? 1 : sequence_length(c);
    if (line.size() + length > kReplyLimit) {
      refused_continuations = length - 1;
      show(console, kBell);
      continue;
    }
    line += c;
    show(console, std::string_view(&c, 1));
  }
}

LineEnd read_redirected_line(const Console& console, std::string& line) {
  bool carriage_return = false;  // the last byte read was a CR not yet kept
  for (;;) {
    char c;
    if (!native_read_byte(console, c)) return LineEnd::kEndOfInput;
    if (c == '\n') return LineEnd::kEnter;
    if (carriage_return && line.size() < kReplyLimit) line += '\r';
    carriage_return = c == '\r';
    if (!carriage_return && line.size() < kReplyLimit) line += c;
  }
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

LineEnd read_reply_line(Console& console, std::string& line) {
  line.clear();
  flush(console.out);
  if (console.input_is_terminal) return edit_line(console, line);
  return read_redirected_line(console, line);
}

void closing_prompt(Console& console) {
  show(console, kLineEnd);
  show(console, kClosingPromptText);
  native_pause(kClosingPauseMillis);
  {
    const RawMode raw(console);
    native_discard_input(console);
    char key;
    (void)native_read_byte(console, key);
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
  return console.output_is_terminal ? cp437_glyphs(bytes) : std::string(bytes);
}

}  // namespace tarnweld
