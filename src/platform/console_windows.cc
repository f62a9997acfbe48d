#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/console.h"
#include "platform/native_console.h"
#include "platform/utf16_text.h"

// The console on Windows, through the console API. A stream that is not a
// console is redirected.
//
// The console is read and written in characters (UTF-16), never in its code
// page: a typed key reaches the line editor as the UTF-8 bytes of its
// character, the form of names inside the run, and the file service writes
// the run's text to the console's screen as characters too.
//
// In raw mode the console's processed input is off, so a Windows console
// hands Ctrl+C to the reader as the key 0x03. A console that is a POSIX
// terminal under Wine does not: the terminal itself turns Ctrl+C into a
// signal, which reaches the process as a console control event whatever the
// console's mode, and the default handler ends the process with status 0.
// While raw mode lasts, a handler takes that event and puts the key 0x03 into
// the console's input, so the line editor sees a break however it came.
// Ctrl+Break, a control event on every console, is a break there the same
// way. Outside raw mode the events keep the system's default.

namespace tarnweld {
namespace {

HANDLE as_handle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
NativeHandle as_native(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// The console's settings while raw mode changes them: the input mode, and
// whether the output takes the line editor's cursor movements.
struct SavedConsole {
  DWORD input_mode = 0;
  bool raw = false;
  DWORD output_mode = 0;
  bool sequences = false;  // the output takes the line editor's cursor movements
};
SavedConsole saved_console;

// The UTF-8 bytes of the last character read from the console that the
// line editor has not yet taken, and the high surrogate of a pair whose low
// half is still to come.
struct KeyboardBytes {
  std::string pending;
  std::size_t taken = 0;
  char16_t high_surrogate = 0;
};
KeyboardBytes keyboard;

// The next byte of what is typed: a character is read from the console
// (ReadConsoleW, one UTF-16 unit at a time) and handed on byte by byte.
bool read_typed_byte(HANDLE input, char& c) {
  while (keyboard.taken == keyboard.pending.size()) {
    wchar_t unit = 0;
    DWORD got = 0;
    if (!::ReadConsoleW(input, &unit, 1, &got, nullptr) || got != 1) return false;
    const auto u = static_cast<char16_t>(unit);
    std::u16string units;
    if (keyboard.high_surrogate != 0) units += keyboard.high_surrogate;
    keyboard.high_surrogate = 0;
    if (u >= 0xD800 && u < 0xDC00) {
      // A high surrogate waits for its partner; behind another high
      // surrogate, that one is handed on unpaired.
      keyboard.high_surrogate = u;
    } else {
      units += u;
    }
    keyboard.pending = utf8_from_utf16(units);
    keyboard.taken = 0;
  }
  c = keyboard.pending[keyboard.taken++];
  return true;
}

// Whether a standard handle is missing: none was given (null, or
// INVALID_HANDLE_VALUE), or its value names nothing open in this process.
// Asked before the run opens any file, which could otherwise get that value
// and take in what is written to the standard output.
bool is_missing(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  ::SetLastError(NO_ERROR);
  return ::GetFileType(handle) == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR;
}

// A missing standard handle is the null device: what the run writes there
// reaches no file, and its input ends at once.
void fill_missing_standard_handle(DWORD which) {
  if (!is_missing(::GetStdHandle(which))) return;
  const HANDLE null_device =
      ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (null_device != INVALID_HANDLE_VALUE) ::SetStdHandle(which, null_device);
}

// The console input while raw mode lasts, for the control handler, which
// runs on a thread of its own; null outside raw mode.
std::atomic<HANDLE> raw_input{nullptr};

BOOL WINAPI break_as_key(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  const HANDLE input = raw_input.load();
  if (input == nullptr) return FALSE;  // not at a prompt: the system's default
  INPUT_RECORD key{};
  key.EventType = KEY_EVENT;
  key.Event.KeyEvent.bKeyDown = TRUE;
  key.Event.KeyEvent.wRepeatCount = 1;
  key.Event.KeyEvent.wVirtualKeyCode = 'C';
  key.Event.KeyEvent.uChar.UnicodeChar = 0x03;
  key.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD written = 0;
  return ::WriteConsoleInputW(input, &key, 1, &written);
}

}  // namespace

Console open_console() {
  for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    fill_missing_standard_handle(which);
  }
  Console console;
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  console.input = as_native(input);
  console.output = as_native(output);
  console.input_is_terminal = is_console(input);
  console.output_is_terminal = is_console(output);
  console.out = standard_output();
  if (console.input_is_terminal) ::SetConsoleCtrlHandler(break_as_key, TRUE);
  return console;
}

void show_on_standard_error(Console& console) {
  flush(console.out);
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  console.output = as_native(error);
  console.output_is_terminal = is_console(error);
  console.out = standard_error();
}

void close_console(Console& console) { flush(console.out); }

bool native_read_byte(const Console& console, char& c) {
  DWORD got = 0;
  const HANDLE input = as_handle(console.input);
  if (console.input_is_terminal) return read_typed_byte(input, c);
  return ::ReadFile(input, &c, 1, &got, nullptr) != 0 && got == 1;
}

// The console sends no escape sequences for its keys: an Esc is always the key.
bool native_byte_waiting(const Console&, int) { return false; }

void native_discard_input(const Console& console) {
  ::FlushConsoleInputBuffer(as_handle(console.input));
  keyboard = KeyboardBytes{};
}

void native_raw_mode_begin(const Console& console) {
  const HANDLE input = as_handle(console.input);
  if (!::GetConsoleMode(input, &saved_console.input_mode)) return;
  const DWORD raw =
      saved_console.input_mode &
      ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  saved_console.raw = ::SetConsoleMode(input, raw) != 0;
  if (saved_console.raw) raw_input.store(input);
  // The line editor moves the cursor across a line's start by control
  // sequences, which the console takes with virtual terminal processing.
  const HANDLE output = as_handle(console.output);
  if (console.output_is_terminal && ::GetConsoleMode(output, &saved_console.output_mode)) {
    saved_console.sequences =
        (saved_console.output_mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
        ::SetConsoleMode(output, saved_console.output_mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

void native_raw_mode_end(const Console& console) {
  if (saved_console.raw) {
    raw_input.store(nullptr);
    ::SetConsoleMode(as_handle(console.input), saved_console.input_mode);
    saved_console.raw = false;
  }
  if (saved_console.sequences) {
    ::SetConsoleMode(as_handle(console.output), saved_console.output_mode);
    saved_console.sequences = false;
  }
}

void native_pause(int millis) { ::Sleep(static_cast<DWORD>(millis)); }

// The console is not asked where its cursor is: its answer would not come
// among the keys.
bool native_can_ask_cursor(const Console&) { return false; }

// A console has no background jobs.
bool native_in_background(const Console&) { return false; }

// The console gives keys as they come; no stop and continue, and Ctrl+C is
// a key while raw mode lasts.
KeyRead native_read_key(const Console& console, char& c) {
  return native_read_byte(console, c) ? KeyRead::kKey : KeyRead::kEnd;
}

// Typed text is taken as UTF-8, one column a character: the console's
// screen buffer gives each character one cell, and its API tells no width.
CharacterScan native_scan_character(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF7) {
    length = 4;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xC0 && lead <= 0xDF) {
    length = 2;
  }
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return {CharacterScan::kInvalid, 1};
  }
  if (bytes.size() < length) return {CharacterScan::kIncomplete, 0};
  if (bytes.size() > length) return {CharacterScan::kInvalid, 1};
  // The C1 controls, U+0080 to U+009F (C2 80 to C2 9F), have no glyph, as
  // the C0 controls have none: a name shows their bytes' glyphs.
  if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0) {
    return {CharacterScan::kControl, 0};
  }
  return {CharacterScan::kComplete, 1};
}

// The width of the console's screen buffer, where its lines wrap; a console
// that takes no control sequences leaves the editor on one endless line.
std::size_t native_terminal_columns(const Console& console) {
  constexpr std::size_t kUsualColumns = 80;
  if (!saved_console.sequences) return kUnboundedColumns;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(as_handle(console.output), &info) || info.dwSize.X <= 0) {
    return kUsualColumns;
  }
  return static_cast<std::size_t>(info.dwSize.X);
}

// The console's screen takes the glyphs as characters (native_write).
std::string native_glyphs(std::string_view bytes) { return cp437_glyphs(bytes); }

// The line editor takes the reply whatever the output.
bool native_terminal_edits_lines() { return false; }

void native_break_watch_begin(const Console&) {}
void native_break_watch_end(const Console&) {}

}  // namespace tarnweld
