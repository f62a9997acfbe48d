#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "platform/native_process.h"
#include "platform/process.h"

// The start of the process on POSIX systems.

namespace tarnweld {
namespace {

// A stack that cannot grow is reported by SIGSEGV, which then cannot be
// handled on that stack: its handler runs on a stack of its own, part of
// the program's image, so that nothing has to be had for it. Process-wide,
// as the handler that returns through it must be.
constexpr std::size_t kSignalStackSize = 32 * 1024;
alignas(16) char signal_stack[kSignalStackSize];
sigjmp_buf stack_not_had;

extern "C" void on_stack_fault(int) { siglongjmp(stack_not_had, 1); }

}  // namespace

int native_open_standard_streams() {
  // The system gives the lowest free descriptor: taken in order, each
  // closed one is the one the null device gets.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened;
    do {
      opened = ::open("/dev/null", O_RDWR);
    } while (opened < 0 && errno == EINTR);
    // The null device is no output of the run: its refusals are numbered as
    // the scenery file's opening's.
    if (opened < 0) return file_error_number(FileOp::kOpen, OpenRule::kReadCreating, errno);
  }
  return 0;
}

namespace {

// The limit on a resource, kNoLimit for none.
std::uint64_t limit_of(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0) return 0;  // unknown: the stack is guarded
  return limit.rlim_cur == RLIM_INFINITY ? kNoLimit : static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace

bool native_touch_stack(void (*touch)()) {
  // An ample stack needs no guard: its growth cannot fail.
  if (stack_is_ample(limit_of(RLIMIT_STACK), limit_of(RLIMIT_AS))) {
    touch();
    return true;
  }
  stack_t own{};
  own.ss_sp = signal_stack;
  own.ss_size = sizeof signal_stack;
  stack_t previous_stack{};
  struct sigaction action {};
  action.sa_handler = on_stack_fault;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  struct sigaction previous_action {};
  if (::sigaltstack(&own, &previous_stack) != 0) {
    touch();  // no guard to be had: the stack is touched all the same
    return true;
  }
  if (::sigaction(SIGSEGV, &action, &previous_action) != 0) {
    ::sigaltstack(&previous_stack, nullptr);
    touch();
    return true;
  }
  const bool touched = sigsetjmp(stack_not_had, 1) == 0;
  if (touched) touch();
  ::sigaction(SIGSEGV, &previous_action, nullptr);
  ::sigaltstack(&previous_stack, nullptr);
  return touched;
}

}  // namespace tarnweld
