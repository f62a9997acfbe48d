// The system operations the process's start stands on; process_posix.cc and
// process_windows.cc give them.
#pragma once

namespace tarnweld {

// Opens each closed standard stream on the null device; gives 0, or the
// run-time error number of the refusal that left one closed.
[[nodiscard]] int native_open_standard_streams();

// Calls `touch` (which touches the stack below it); false when the stack
// could not grow that far, which the system reports as a signal.
[[nodiscard]] bool native_touch_stack(void (*touch)());

}  // namespace tarnweld
