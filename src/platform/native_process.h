// The system operations the process's start stands on; process_posix.cc and
// process_windows.cc give them.
#pragma once

namespace tarnweld {

// Opens each closed standard stream on the null device; gives 0, or the
// run-time error number of the refusal that left one closed.
[[nodiscard]] int native_open_standard_streams();

}  // namespace tarnweld
