#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "text/run_error.h"

namespace tarnweld {

Console open_console() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  Console console;
  console.input_fd = STDIN_FILENO;
  console.input_is_terminal = ::isatty(STDIN_FILENO) == 1;
  console.output_is_terminal = ::isatty(STDOUT_FILENO) == 1;
  console.out = standard_output();
  return console;
}

bool read_input_line(Console& console, std::string& line) {
  line.clear();
  bool carriage_return = false;  // the last byte read was a CR not yet kept
  for (;;) {
    char c;
    const ssize_t got = ::read(console.input_fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) raise_error(kDeviceIoError);
    if (got == 0) return false;
    if (c == '\n') return true;
    if (carriage_return && line.size() < kReplyLimit) line += '\r';
    carriage_return = c == '\r';
    if (!carriage_return && line.size() < kReplyLimit) line += c;
  }
}

}  // namespace tarnweld
