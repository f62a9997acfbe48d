// The few console operations the portable line editor stands on;
// console_posix.cc and console_windows.cc give them.
#pragma once

#include "platform/console.h"

namespace tarnweld {

// One byte (a key, on a console) from the standard input; false at its end.
[[nodiscard]] bool native_read_byte(const Console& console, char& c);

// Whether a byte arrives within `millis` milliseconds.
[[nodiscard]] bool native_byte_waiting(const Console& console, int millis);

// Empties the keyboard buffer.
void native_discard_input(const Console& console);

// Keys one by one, unechoed, Ctrl+C as a key: raw mode, from begin to end.
// The settings in force before are restored at its end, and on the way out
// of a signal that ends the process.
void native_raw_mode_begin(const Console& console);
void native_raw_mode_end(const Console& console);

// Waits about `millis` milliseconds.
void native_pause(int millis);

}  // namespace tarnweld
