#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/console.h"
#include "platform/native_console.h"

// The console on POSIX systems: a terminal through termios.

namespace tarnweld {
namespace {

int descriptor(NativeHandle handle) { return static_cast<int>(handle); }

// The terminal settings to restore. Signal handlers can reach nothing but
// process-wide state, so the settings saved for raw mode live here while it
// lasts.
struct SavedTerminal {
  termios settings{};
  int fd = -1;
  volatile std::sig_atomic_t active = 0;
};
SavedTerminal saved_terminal;

constexpr std::array kRestoringSignals{SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTSTP};

extern "C" void restore_and_reraise(int signal_number) {
  if (saved_terminal.active != 0) {
    ::tcsetattr(saved_terminal.fd, TCSAFLUSH, &saved_terminal.settings);
    saved_terminal.active = 0;
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

Console open_console() {
  // A write beyond a file-size limit or to a closed pipe fails with an error
  // (EFBIG counts as a full disk) rather than ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  Console console;
  console.input_fd = STDIN_FILENO;
  console.output_fd = STDOUT_FILENO;
  console.input_is_terminal = ::isatty(STDIN_FILENO) == 1;
  console.output_is_terminal = ::isatty(STDOUT_FILENO) == 1;
  console.out = standard_output();
  return console;
}

void close_console(Console& console) { flush(console.out); }

bool native_read_byte(const Console& console, char& c) {
  for (;;) {
    const ssize_t got = ::read(descriptor(console.input_fd), &c, 1);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR) continue;
    return false;  // the end of the input, a hang-up or an error
  }
}

bool native_byte_waiting(const Console& console, int millis) {
  pollfd poll_fd{descriptor(console.input_fd), POLLIN, 0};
  return ::poll(&poll_fd, 1, millis) == 1 && (poll_fd.revents & POLLIN) != 0;
}

void native_discard_input(const Console& console) {
  ::tcflush(descriptor(console.input_fd), TCIFLUSH);
}

void native_raw_mode_begin(const Console& console) {
  const int fd = descriptor(console.input_fd);
  if (::tcgetattr(fd, &saved_terminal.settings) != 0) return;
  termios raw = saved_terminal.settings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  saved_terminal.fd = fd;
  for (const int signal_number : kRestoringSignals) {
    std::signal(signal_number, restore_and_reraise);
  }
  saved_terminal.active = 1;
  if (::tcsetattr(fd, TCSAFLUSH, &raw) != 0) saved_terminal.active = 0;
}

void native_raw_mode_end(const Console&) {
  if (saved_terminal.active != 0) {
    ::tcsetattr(saved_terminal.fd, TCSAFLUSH, &saved_terminal.settings);
    saved_terminal.active = 0;
  }
  for (const int signal_number : kRestoringSignals) std::signal(signal_number, SIG_DFL);
}

void native_pause(int millis) {
  const timespec pause{millis / 1000, static_cast<long>(millis % 1000) * 1'000'000};
  ::nanosleep(&pause, nullptr);
}

}  // namespace tarnweld
