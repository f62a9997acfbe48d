#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/native_process.h"

// The start of the process on POSIX systems.

namespace tarnweld {

int native_open_standard_streams() {
  // The system gives the lowest free descriptor: taken in order, each
  // closed one is the one the null device gets.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened;
    do {
      opened = ::open("/dev/null", O_RDWR);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) return file_error_number(FileOp::kOpen, FileRole::kConsole, errno);
  }
  return 0;
}

}  // namespace tarnweld
