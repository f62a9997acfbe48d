#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "errors/run_error.h"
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
// A break (Ctrl+C, Ctrl+Break) ends the run with status 130 at any moment,
// as SIGINT ends it on Linux: the outputs stay as they stand. The system's
// default for the console's control events would end the process with
// another status (0 under Wine), so a handler of our own takes them for the
// whole run. While raw mode lasts, a break is the line editor's: in raw mode
// the console's processed input is off, so a Windows console hands Ctrl+C to
// the reader as the key 0x03; a console that is a POSIX terminal under Wine
// does not (the terminal itself turns Ctrl+C into a signal, which reaches the
// process as a control event whatever the console's mode), and there the
// handler puts the key 0x03 into the console's input, so the line editor sees
// a break however it came. A break the handler put there that the editor has
// not read when raw mode ends arrived while the run went on: it ends the run
// then. With the output redirected, the console's own line input takes the
// reply (its editing and echo on the console's screen), as a POSIX terminal's
// line discipline does for the Linux build; a break ends that line.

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

// What the control handler, which runs on a thread of its own, shares with
// the run: the console input while raw mode lasts (null outside it), and
// the breaks it put there as keys that the line editor has not read yet.
// The lock keeps a break from landing between raw mode's end and the
// handler's look at it.
struct BreakState {
  SRWLOCK lock = SRWLOCK_INIT;
  HANDLE raw_input = nullptr;
  int breaks_as_keys = 0;
  // While the console's own line input takes the reply, its input (null
  // outside), and whether a break came, for the reader to end the line with.
  HANDLE line_input = nullptr;
  bool broken = false;
};
BreakState break_state;

class BreakLock {
 public:
  BreakLock() { ::AcquireSRWLockExclusive(&break_state.lock); }
  BreakLock(const BreakLock&) = delete;
  BreakLock& operator=(const BreakLock&) = delete;
  ~BreakLock() { ::ReleaseSRWLockExclusive(&break_state.lock); }
};

// Ends the process as a break does, the outputs as they stand: nothing more
// is written or closed, as the default action of SIGINT leaves them.
[[noreturn]] void end_by_break() {
  constexpr auto kStatus = static_cast<UINT>(kBreakExitStatus);
  ::TerminateProcess(::GetCurrentProcess(), kStatus);
  ::ExitProcess(kStatus);
}

// A key put into the console's input, as if typed.
bool put_key(HANDLE input, WORD virtual_key, wchar_t character, DWORD control_keys) {
  INPUT_RECORD key{};
  key.EventType = KEY_EVENT;
  key.Event.KeyEvent.bKeyDown = TRUE;
  key.Event.KeyEvent.wRepeatCount = 1;
  key.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  key.Event.KeyEvent.uChar.UnicodeChar = character;
  key.Event.KeyEvent.dwControlKeyState = control_keys;
  DWORD written = 0;
  return ::WriteConsoleInputW(input, &key, 1, &written) != 0 && written == 1;
}

// The key 0x03, as the line editor reads a break.
bool put_break_key(HANDLE input) { return put_key(input, 'C', 0x03, LEFT_CTRL_PRESSED); }

BOOL WINAPI on_control_event(DWORD event) {
  // Closing the console, logging off and shutting down keep the system's
  // default.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  {
    const BreakLock locked;
    if (break_state.raw_input != nullptr) {
      if (put_break_key(break_state.raw_input)) {
        ++break_state.breaks_as_keys;
        return TRUE;
      }
      // The key could not be put there: the run ends here, the console's
      // input mode as it was before raw mode.
      ::SetConsoleMode(break_state.raw_input, saved_console.input_mode);
    }
    if (break_state.line_input != nullptr) {
      // The console's line input may go on waiting for the line's end
      // (Wine's does): an Enter ends the read, which then gives the break.
      break_state.broken = true;
      (void)put_key(break_state.line_input, VK_RETURN, L'\r', 0);
      return TRUE;
    }
  }
  end_by_break();
}

// Whether a break came while the console's line input takes the reply.
bool break_came() {
  const BreakLock locked;
  return break_state.broken;
}

// The line editor read the key 0x03: a break the handler put there, if any,
// is taken.
void note_break_key_read() {
  const BreakLock locked;
  if (break_state.breaks_as_keys > 0) --break_state.breaks_as_keys;
}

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
    ::SetLastError(NO_ERROR);  // a read that gives nothing may set none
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
    if (u == 0x03) note_break_key_read();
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

// How long a read waits before it asks a pipe in no-wait mode again.
constexpr DWORD kNoWaitPipeMillis = 10;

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
  ::SetConsoleCtrlHandler(on_control_event, TRUE);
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
  const HANDLE input = as_handle(console.input);
  if (console.input_is_terminal) return read_typed_byte(input, c);
  for (;;) {
    DWORD got = 0;
    const bool read = ::ReadFile(input, &c, 1, &got, nullptr) != 0;
    // A pipe in message mode gives its message's first byte with
    // ERROR_MORE_DATA: a byte all the same.
    if (got == 1) return true;
    if (read) return false;  // no byte and no error: the end of the input
    switch (::GetLastError()) {
      case ERROR_HANDLE_EOF:
      case ERROR_BROKEN_PIPE:         // the pipe's writer has gone
      case ERROR_PIPE_NOT_CONNECTED:  // the pipe's server has let it go
        return false;
      case ERROR_NO_DATA:
        // A pipe left in no-wait mode by whoever made it: nothing has come
        // yet, which is no end. Such a pipe cannot be waited on; it is
        // asked again a moment later.
        ::Sleep(kNoWaitPipeMillis);
        continue;
      default:
        // An input that cannot be read is no end of it: a folder, a handle
        // open for writing only, a device's error.
        raise_error(kDeviceIoError);
    }
  }
}

// The console sends no escape sequences for its keys: an Esc is always the key.
bool native_byte_waiting(const Console&, int) { return false; }

void native_discard_input(const Console& console) {
  const BreakLock locked;  // a break put in the input is dropped with it
  ::FlushConsoleInputBuffer(as_handle(console.input));
  break_state.breaks_as_keys = 0;
  keyboard = KeyboardBytes{};
}

void native_raw_mode_begin(const Console& console) {
  const HANDLE input = as_handle(console.input);
  if (!::GetConsoleMode(input, &saved_console.input_mode)) return;
  const DWORD raw =
      saved_console.input_mode &
      ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  saved_console.raw = ::SetConsoleMode(input, raw) != 0;
  if (saved_console.raw) {
    const BreakLock locked;
    break_state.raw_input = input;
    break_state.breaks_as_keys = 0;
  }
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
  bool broken = false;  // a break came that the line editor did not read
  if (saved_console.raw) {
    {
      const BreakLock locked;
      break_state.raw_input = nullptr;
      broken = break_state.breaks_as_keys > 0;
      break_state.breaks_as_keys = 0;
    }
    ::SetConsoleMode(as_handle(console.input), saved_console.input_mode);
    saved_console.raw = false;
  }
  if (saved_console.sequences) {
    ::SetConsoleMode(as_handle(console.output), saved_console.output_mode);
    saved_console.sequences = false;
  }
  if (broken) {
    // Its key is not left for the next program to read.
    ::FlushConsoleInputBuffer(as_handle(console.input));
    end_by_break();
  }
}

void native_pause(int millis) { ::Sleep(static_cast<DWORD>(millis)); }

// The console is not asked where its cursor is: its answer would not come
// among the keys.
bool native_can_ask_cursor(const Console&) { return false; }

// A console has no background jobs.
bool native_in_background(const Console&) { return false; }

// The console gives keys as they come; no stop and continue, and Ctrl+C is
// a key while raw mode lasts. While the console's line input takes the
// reply, a break ends its read (which gives no key then).
KeyRead native_read_key(const Console& console, char& c) {
  if (break_came()) return KeyRead::kBreak;
  const bool read = native_read_byte(console, c);
  // A Windows console's line input ends its read at Ctrl+C with nothing and
  // ERROR_OPERATION_ABORTED, maybe before the handler has run.
  const bool aborted = !read && ::GetLastError() == ERROR_OPERATION_ABORTED;
  if (break_came() || aborted) return KeyRead::kBreak;
  return read ? KeyRead::kKey : KeyRead::kEnd;
}

// Typed text is taken as UTF-8, one column a character of the Basic
// Multilingual Plane and two a character beyond it: the console's screen
// buffer gives each UTF-16 unit a cell (a surrogate pair takes two, as a
// terminal gives such a character, mostly an emoji, two columns), and its
// API tells no width.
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
  return {CharacterScan::kComplete, length == 4 ? std::size_t{2} : std::size_t{1}};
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

// With the output redirected, the console's own line input (its line
// editing and echo, on the console's screen) takes the reply.
bool native_terminal_edits_lines() { return true; }

// The console's input mode while its line input takes the reply: line
// editing, echo and Ctrl+C as a break, whatever the console was left in.
struct SavedLineMode {
  DWORD input_mode = 0;
  bool changed = false;
};
SavedLineMode saved_line_mode;

void native_break_watch_begin(const Console& console) {
  const HANDLE input = as_handle(console.input);
  constexpr DWORD kLineInput = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
  if (::GetConsoleMode(input, &saved_line_mode.input_mode)) {
    saved_line_mode.changed = (saved_line_mode.input_mode & kLineInput) != kLineInput &&
                              ::SetConsoleMode(input, saved_line_mode.input_mode | kLineInput);
  }
  const BreakLock locked;
  break_state.line_input = input;
  break_state.broken = false;
}

void native_break_watch_end(const Console& console) {
  const HANDLE input = as_handle(console.input);
  {
    const BreakLock locked;
    // What the broken line left in the input is not the next program's.
    if (break_state.broken) ::FlushConsoleInputBuffer(input);
    break_state.line_input = nullptr;
    break_state.broken = false;
  }
  if (saved_line_mode.changed) {
    ::SetConsoleMode(input, saved_line_mode.input_mode);
    saved_line_mode.changed = false;
  }
}

}  // namespace tarnweld
