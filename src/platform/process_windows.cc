#include "platform/native_process.h"

// The start of the process on Windows.

namespace tarnweld {

// A file the run opens never takes the place of a standard handle on
// Windows: there is nothing to fill in.
int native_open_standard_streams() { return 0; }

}  // namespace tarnweld
