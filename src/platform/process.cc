#include "platform/process.h"

#include <string_view>

#include "errors/line_end.h"
#include "errors/run_error.h"
#include "platform/native_files.h"
#include "platform/native_process.h"

// The start of the process, the same on every system; the system's own
// operations are in process_posix.cc and process_windows.cc.

namespace tarnweld {
namespace {

// Writes a start-up failure's report, as far as the standard output takes
// it, and gives the failure's exit status. Nothing is allocated: the
// failure may be that there is no memory.
int start_up_failure(int number) {
  const std::string_view message = error_message(number);
  for (const std::string_view part : {kLineEnd, message, kLineEnd}) {
    int err = 0;
    std::size_t done = 0;
    while (done < part.size()) {
      const std::size_t wrote =
          native_write(native_standard_output(), part.data() + done, part.size() - done, err);
      if (wrote == 0) return number;
      done += wrote;
    }
  }
  return number;
}

}  // namespace

int prepare_process() {
  if (const int failed = native_open_standard_streams(); failed != 0) {
    return start_up_failure(failed);
  }
  return 0;
}

}  // namespace tarnweld
