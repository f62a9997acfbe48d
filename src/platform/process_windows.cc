#include "platform/native_process.h"

// The start of the process on Windows.

namespace tarnweld {

// A file the run opens never takes the place of a standard handle on
// Windows: there is nothing to fill in.
int native_open_standard_streams() { return 0; }

// A thread's stack is reserved whole when the thread starts; the pages
// touched are committed as they are reached.
bool native_touch_stack(void (*touch)()) {
  touch();
  return true;
}

}  // namespace tarnweld
