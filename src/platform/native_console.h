// The few console operations the portable line editor stands on;
// console_posix.cc and console_windows.cc give them, and the user's
// character set (locale_text.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/line_editor.h"
#include "platform/locale_text.h"

namespace tarnweld {

// One byte (a key, on a console) from the standard input; false at its end.
// Error 57 when the system refuses the read (a folder, a descriptor open
// for writing only).
[[nodiscard]] bool native_read_byte(const Console& console, char& c);

// Whether a byte arrives within `millis` milliseconds.
[[nodiscard]] bool native_byte_waiting(const Console& console, int millis);

// Empties the keyboard buffer; not in the background (native_in_background).
void native_discard_input(const Console& console);

// Keys one by one, unechoed, Ctrl+C as a key: raw mode, from begin to end.
// Keys typed before it begins are kept. The settings in force before are
// restored at its end, on the way out of every signal that ends the process
// and before every stop, wherever the run is then; raw mode comes back when
// the process is continued. A run in the background (native_in_background)
// never sets it: its begin waits, stopped, until the run is in the
// foreground, or goes on without raw mode where the system lets a job in the
// background change the terminal (SIGTTOU ignored).
void native_raw_mode_begin(const Console& console);
void native_raw_mode_end(const Console& console);

// Whether the terminal may be asked where its cursor is (kCursorPositionQuery,
// cursor_report.h): raw mode is set, so that its answer comes unechoed
// among the keys, and the run is in the foreground, whose input it is.
[[nodiscard]] bool native_can_ask_cursor(const Console& console);

// Whether the run is a job in the background of the terminal that is its
// standard input: another process group has it in the foreground.
[[nodiscard]] bool native_in_background(const Console& console);

// Waits about `millis` milliseconds.
void native_pause(int millis);

// What a wait for a key gave.
enum class KeyRead {
  kKey,      // a byte
  kEnd,      // the end of the input
  kResumed,  // the process was stopped and continued: what the line showed is to be redrawn
  // the process was continued with no stop before it (or one that left the
  // terminal as it was): the screen still shows the line, to be drawn over itself
  kContinued,
  kResized,  // the terminal's width may have changed (native_terminal_columns)
  kBreak,    // Ctrl+C while the terminal edits the line itself (see native_break_watch_begin)
  kFailed,   // the system reported an I/O error: the terminal is not the run's to read
};

// One byte from the keyboard, as native_read_byte, or what ended the wait.
[[nodiscard]] KeyRead native_read_key(const Console& console, char& c);

// The terminal's width in columns, read anew at each call: 80 when the
// system does not tell it, kUnboundedColumns when the editor cannot move the
// cursor across a line's start there.
[[nodiscard]] std::size_t native_terminal_columns(const Console& console);

// Whether the terminal's own line editing and echo can take a reply typed at
// the keyboard while the output goes elsewhere.
[[nodiscard]] bool native_terminal_edits_lines();

// While the terminal edits the line itself: from begin to end, Ctrl+C ends a
// wait of native_read_key with kBreak.
void native_break_watch_begin(const Console& console);
void native_break_watch_end(const Console& console);

}  // namespace tarnweld
