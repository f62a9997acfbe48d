#include "platform/process.h"

#include <cstdlib>
#include <new>
#include <string_view>

#include "errors/line_end.h"
#include "errors/run_error.h"
#include "platform/native_files.h"
#include "platform/native_process.h"

// The start of the process and its memory, the same on every system; the
// system's own operations are in process_posix.cc and process_windows.cc.

namespace tarnweld {
namespace {

constexpr std::string_view kStackOverflow = "run-time error R6000";
constexpr std::string_view kStackOverflowText = "- stack overflow";
constexpr int kStartUpFailureStatus = 255;

// The reserve while it is held; process-wide, as the allocator's handler
// that gives it back must be.
void* reserve = nullptr;
// Whether the run has begun: until then a memory failure ends the start-up.
bool run_begun = false;

// Writes `text` to the standard output as far as it takes it. Nothing is
// allocated: the failure may be that there is no memory.
void write_out(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    int err = 0;
    const std::size_t wrote =
        native_write(native_standard_output(), text.data() + done, text.size() - done, err);
    if (wrote == 0) return;
    done += wrote;
  }
}

// Writes a start-up failure's report, a line end, the message and a line
// end, and gives the failure's exit status.
int start_up_failure(int number) {
  write_out(kLineEnd);
  write_out(error_message(number));
  write_out(kLineEnd);
  return number;
}

[[noreturn]] void end_start_up_for_memory() {
  give_back_reserve();
  std::_Exit(start_up_failure(kOutOfMemory));
}

void on_allocation_failure() {
  if (!run_begun) end_start_up_for_memory();
  give_back_reserve();
  throw std::bad_alloc();
}

// Touches kRunStackDepth bytes below its caller, from the top down, a page
// at a time: each page the stack grows into. Not inlined, so that its frame
// is its own and lies below the caller's.
[[gnu::noinline]] void touch_run_stack() {
  constexpr std::size_t kPage = 4096;
  char depth[kRunStackDepth];
  volatile char* const bytes = depth;  // written, so never left out
  for (std::size_t at = kRunStackDepth; at > 0; at -= kPage) bytes[at - 1] = 0;
  bytes[0] = 0;
}

}  // namespace

int prepare_standard_streams() {
  const int failed = native_open_standard_streams();
  return failed != 0 ? start_up_failure(failed) : 0;
}

int prepare_process() {
  if (!native_touch_stack(touch_run_stack)) {
    write_out(kLineEnd);
    write_out(kStackOverflow);
    write_out(kLineEnd);
    write_out(kStackOverflowText);
    write_out(kLineEnd);
    return kStartUpFailureStatus;
  }
  reserve = std::malloc(kMemoryReserve);
  if (reserve == nullptr) return start_up_failure(kOutOfMemory);
  std::set_new_handler(on_allocation_failure);
  return 0;
}

void begin_run() { run_begun = true; }

void give_back_reserve() {
  std::free(reserve);
  reserve = nullptr;
}

void raise_out_of_memory(Site where) {
  if (!run_begun) end_start_up_for_memory();
  give_back_reserve();
  raise_error(kOutOfMemory, where);
}

}  // namespace tarnweld
