#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "errors/run_error.h"
#include "platform/console.h"
#include "platform/native_console.h"

// The console on POSIX systems: a terminal through termios. The characters
// of the user's locale are in locale_text_posix.cc.

namespace tarnweld {
namespace {

int descriptor(NativeHandle handle) { return static_cast<int>(handle); }

// The terminal's settings while raw mode lasts. Signal handlers can reach
// nothing but process-wide state, so they live here.
struct SavedTerminal {
  termios settings{};  // as they were when raw mode was set
  int fd = -1;
  // Raw mode is asked for: from its begin to its end.
  volatile std::sig_atomic_t wanted = 0;
  // Raw mode is set: `settings` are to be given back.
  volatile std::sig_atomic_t active = 0;
  termios raw{};  // the settings of raw mode, as set
  // The process was continued after a stop: the line is to be redrawn.
  volatile std::sig_atomic_t resumed = 0;
  // The process was continued with no stop before it: the line is to be
  // drawn over itself.
  volatile std::sig_atomic_t continued = 0;
  // A stop came since raw mode was last taken.
  volatile std::sig_atomic_t stopped = 0;
  // The terminal's size changed.
  volatile std::sig_atomic_t resized = 0;
  // Ctrl+C came while the terminal edits the line itself.
  volatile std::sig_atomic_t broken = 0;
};
SavedTerminal saved_terminal;

// The signals whose default action ends the process, besides the real-time
// ones, and those whose default action stops it. SIGPIPE and SIGXFSZ are
// ignored for the whole run (open_console), and ignored signals are left so.
constexpr std::array kEndingSignals{SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,   SIGTRAP, SIGABRT,
                                    SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV,  SIGUSR2, SIGALRM,
                                    SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF,  SIGIO,   SIGPWR,
                                    SIGSYS,  SIGPIPE, SIGXFSZ,   SIGSTKFLT};
constexpr std::array kStoppingSignals{SIGTSTP, SIGTTIN, SIGTTOU};

// The actions in force before ours, to be put back.
std::array<struct sigaction, NSIG> previous_actions{};
std::array<bool, NSIG> replaced{};

// Whether `c` is the terminal's suspend key (Ctrl+Z, as a rule) in the
// settings from before raw mode, with its signal keys on there.
bool is_suspend_key(char c) {
  const termios& before = saved_terminal.settings;
  const cc_t suspend = before.c_cc[VSUSP];
  return saved_terminal.active != 0 && (before.c_lflag & ISIG) != 0 && suspend != _POSIX_VDISABLE &&
         static_cast<cc_t>(c) == suspend;
}

// Whether `fd` is the controlling terminal of this process and another
// process group has it in the foreground: the run is a job in the
// background. Such a job leaves the terminal's modes and input to the
// foreground; its read stops it until it is in the foreground, or fails
// (EIO) where SIGTTIN is ignored. A terminal that is not the controlling one
// (a run in a session of its own) has no foreground: it is the run's.
bool in_background(int fd) {
  const pid_t foreground = ::tcgetpgrp(fd);
  return foreground > 0 && foreground != ::getpgrp();
}

// Calls `change` with SIGTTOU blocked: a change of the terminal's settings
// from the background then goes through instead of stopping the process, so
// that what the run changed is given back wherever it is when it ends.
template <typename Change>
void without_stopping(Change change) {
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &ttou, &before);
  change();
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

// The settings from before raw mode, when raw mode is set, whoever has the
// terminal now.
void give_back_terminal() {
  if (saved_terminal.active == 0) return;
  without_stopping([] { ::tcsetattr(saved_terminal.fd, TCSANOW, &saved_terminal.settings); });
  saved_terminal.active = 0;
}

// Raw mode, when it is asked for and not set, unless the run is in the
// background: made from the settings in force now, which its end gives back.
void take_terminal() {
  if (saved_terminal.wanted == 0 || saved_terminal.active != 0 ||
      in_background(saved_terminal.fd)) {
    return;
  }
  termios now{};
  if (::tcgetattr(saved_terminal.fd, &now) != 0) return;
  saved_terminal.settings = now;
  termios raw = now;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Set before the change: a signal that ends the run in between gives the
  // settings back.
  saved_terminal.active = 1;
  saved_terminal.raw = raw;
  bool set = false;
  without_stopping([&] { set = ::tcsetattr(saved_terminal.fd, TCSANOW, &raw) == 0; });
  if (!set) saved_terminal.active = 0;
}

// Raw mode again after a stop.
void take_back_terminal() {
  if (saved_terminal.wanted == 0) return;
  take_terminal();
}

// Whether the terminal is still in the raw mode the run set: a stop that no
// handler saw (SIGSTOP) may have let a shell set its own modes meanwhile.
bool terminal_still_raw() {
  termios now{};
  if (::tcgetattr(saved_terminal.fd, &now) != 0) return true;
  const termios& raw = saved_terminal.raw;
  return now.c_lflag == raw.c_lflag && now.c_iflag == raw.c_iflag &&
         now.c_cc[VMIN] == raw.c_cc[VMIN] && now.c_cc[VTIME] == raw.c_cc[VTIME];
}

extern "C" void on_ending_signal(int signal_number) {
  saved_terminal.wanted = 0;
  give_back_terminal();
  // The signal, blocked while this runs, meets its former action on return.
  ::sigaction(signal_number, &previous_actions[static_cast<std::size_t>(signal_number)], nullptr);
  std::raise(signal_number);
}

extern "C" void on_stopping_signal(int signal_number) {
  const int saved_errno = errno;
  saved_terminal.stopped = 1;
  give_back_terminal();
  struct sigaction ours {};
  ::sigaction(signal_number, &previous_actions[static_cast<std::size_t>(signal_number)], &ours);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  std::raise(signal_number);
  ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);  // the process stops here
  // Continued, or never stopped (the stop of a process group that no shell
  // watches is discarded): raw mode again either way.
  ::sigprocmask(SIG_BLOCK, &just_this, nullptr);
  ::sigaction(signal_number, &ours, nullptr);
  take_back_terminal();
  errno = saved_errno;
}

// The continue, and it alone, has the line redrawn: after a stop in
// on_stopping_signal it is still to come, held back until that handler has
// returned, so that a redraw there too would draw the line twice.
// A continue with no stop before it (`kill -CONT`; a SIGSTOP, which no
// handler sees, that left the terminal in raw mode) finds the line still on
// the screen, and has it drawn over itself. Where the terminal's modes were
// changed meanwhile, someone else had it: raw mode is set again and the line
// drawn anew from a line's start, as after a stop.
extern "C" void on_continue(int) {
  const int saved_errno = errno;
  bool others_had_it = saved_terminal.stopped != 0;
  if (saved_terminal.active != 0 && !others_had_it && !terminal_still_raw()) {
    others_had_it = true;
    saved_terminal.active = 0;  // set again below; `settings` stay the ones to give back
    const termios settings = saved_terminal.settings;
    take_back_terminal();
    saved_terminal.settings = settings;
  } else {
    take_back_terminal();
  }
  saved_terminal.stopped = 0;
  if (saved_terminal.active != 0) {
    if (others_had_it) {
      saved_terminal.resumed = 1;
    } else {
      saved_terminal.continued = 1;
    }
  }
  errno = saved_errno;
}

extern "C" void on_resize(int) { saved_terminal.resized = 1; }

extern "C" void on_break(int) { saved_terminal.broken = 1; }

// Every signal this file handles while raw mode lasts.
template <typename Each>
void for_each_handled_signal(Each each) {
  for (const int signal_number : kEndingSignals) each(signal_number, on_ending_signal);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    each(signal_number, on_ending_signal);
  }
  for (const int signal_number : kStoppingSignals) each(signal_number, on_stopping_signal);
  each(SIGCONT, on_continue);
}

// Sets `handler` for `signal_number` unless the signal is ignored, keeping
// the action it replaces; every handled signal is blocked while it runs. A
// read that a stop interrupted is not taken up again (EINTR): the wait for a
// key that follows sees first that the line is to be redrawn.
void replace_action(int signal_number, void (*handler)(int)) {
  const auto index = static_cast<std::size_t>(signal_number);
  struct sigaction action {};
  if (::sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) return;
  previous_actions[index] = action;
  action = {};
  action.sa_handler = handler;
  action.sa_flags = handler == on_stopping_signal ? 0 : SA_RESTART;
  sigemptyset(&action.sa_mask);
  for_each_handled_signal([&](int other, void (*)(int)) { sigaddset(&action.sa_mask, other); });
  replaced[index] = ::sigaction(signal_number, &action, nullptr) == 0;
}

// Calls `f` with every handled signal blocked, so that no handler takes or
// gives back the terminal in the midst of it.
template <typename F>
void with_handlers_held(F f) {
  sigset_t handled;
  sigemptyset(&handled);
  for_each_handled_signal(
      [&](int signal_number, void (*)(int)) { sigaddset(&handled, signal_number); });
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &handled, &before);
  f();
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void put_back_action(int signal_number) {
  const auto index = static_cast<std::size_t>(signal_number);
  if (!replaced[index]) return;
  ::sigaction(signal_number, &previous_actions[index], nullptr);
  replaced[index] = false;
}

}  // namespace

Console open_console() {
  // A write beyond a file-size limit or to a closed pipe fails with an error
  // (EFBIG counts as a full disk) rather than ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  Console console;
  console.input = STDIN_FILENO;
  console.output = STDOUT_FILENO;
  console.input_is_terminal = ::isatty(STDIN_FILENO) == 1;
  console.output_is_terminal = ::isatty(STDOUT_FILENO) == 1;
  console.out = standard_output();
  // The characters typed and the glyphs shown follow the user's locale.
  if (console.output_is_terminal) take_user_locale();
  return console;
}

void show_on_standard_error(Console& console) {
  flush(console.out);
  console.output = STDERR_FILENO;
  console.output_is_terminal = ::isatty(STDERR_FILENO) == 1;
  console.out = standard_error();
}

void close_console(Console& console) { flush(console.out); }

bool native_read_byte(const Console& console, char& c) {
  const int fd = descriptor(console.input);
  for (;;) {
    const ssize_t got = ::read(fd, &c, 1);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever made it: nothing has come
      // yet, which is no end. The wait ends with a byte, the writer's close
      // or an error, which the next read tells apart.
      pollfd poll_fd{fd, POLLIN, 0};
      while (::poll(&poll_fd, 1, -1) < 0 && errno == EINTR) {
      }
      continue;
    }
    if (got == 0) return false;  // the end of the input
    // An input that cannot be read is no end of it: a folder (EISDIR), a
    // descriptor open for writing only, as nohup leaves it (EBADF), an I/O
    // error.
    raise_error(kDeviceIoError);
  }
}

KeyRead native_read_key(const Console& console, char& c) {
  const int fd = descriptor(console.input);
  // A continue or a Ctrl+C that comes before the wait begins still ends it:
  // both are held back until the wait, which lets them in.
  sigset_t wakers;
  sigemptyset(&wakers);
  sigaddset(&wakers, SIGCONT);
  sigaddset(&wakers, SIGINT);
  sigaddset(&wakers, SIGWINCH);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &wakers, &before);
  sigset_t waiting = before;
  sigdelset(&waiting, SIGCONT);
  sigdelset(&waiting, SIGINT);
  sigdelset(&waiting, SIGWINCH);
  KeyRead result = KeyRead::kEnd;
  for (;;) {
    if (saved_terminal.resumed != 0) {
      saved_terminal.resumed = 0;
      saved_terminal.continued = 0;
      result = KeyRead::kResumed;
      break;
    }
    if (saved_terminal.continued != 0) {
      saved_terminal.continued = 0;
      result = KeyRead::kContinued;
      break;
    }
    if (saved_terminal.resized != 0) {
      saved_terminal.resized = 0;
      result = KeyRead::kResized;
      break;
    }
    if (saved_terminal.broken != 0) {
      saved_terminal.broken = 0;
      result = KeyRead::kBreak;
      break;
    }
    // A job in the background reads at once, without waiting for input that
    // the foreground's keys would bring: the read stops it until it is in
    // the foreground, or fails.
    if (!in_background(fd)) {
      pollfd poll_fd{fd, POLLIN, 0};
      if (::ppoll(&poll_fd, 1, nullptr, &waiting) < 0) {
        if (errno == EINTR) continue;
        break;
      }
    }
    const ssize_t got = ::read(fd, &c, 1);
    if (got == 1 && is_suspend_key(c)) {
      // Raw mode turns the terminal's own signal keys off; the suspend key
      // still stops the run as the terminal would have stopped it, and the
      // continue that follows redraws the line.
      ::kill(0, SIGTSTP);
      continue;
    }
    if (got == 1) {
      result = KeyRead::kKey;
      break;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // EIO: a terminal that is not the run's to read (a job in the background
    // that ignores SIGTTIN, one whose process group no shell watches), or a
    // hang-up.
    if (got < 0 && errno == EIO) result = KeyRead::kFailed;
    break;  // the end of the input, a hang-up or an error
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  return result;
}

bool native_byte_waiting(const Console& console, int millis) {
  pollfd poll_fd{descriptor(console.input), POLLIN, 0};
  return ::poll(&poll_fd, 1, millis) == 1 && (poll_fd.revents & POLLIN) != 0;
}

// The keys typed in the foreground are not the background's to drop.
void native_discard_input(const Console& console) {
  const int fd = descriptor(console.input);
  if (!in_background(fd)) ::tcflush(fd, TCIFLUSH);
}

void native_raw_mode_begin(const Console& console) {
  const int fd = descriptor(console.input);
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return;  // no terminal
  saved_terminal.fd = fd;
  saved_terminal.resumed = 0;
  saved_terminal.continued = 0;
  saved_terminal.stopped = 0;
  saved_terminal.resized = 0;
  for_each_handled_signal(replace_action);
  saved_terminal.wanted = 1;
  replace_action(SIGWINCH, on_resize);
  // Keys typed before now stay in the buffer: they are the reply's start.
  for (;;) {
    with_handlers_held(take_terminal);
    if (saved_terminal.active != 0 || !in_background(fd)) return;
    // In the background the drain, which changes nothing, stops the run
    // until it is in the foreground, as a change of the terminal's modes
    // would; the continue sets raw mode. Where SIGTTOU is ignored or blocked
    // (the drain then goes through) or no shell watches the process group
    // (EIO), the run goes on without raw mode.
    const int drained = ::tcdrain(fd);
    if (drained != 0 && errno != EINTR) return;
    if (drained == 0 && in_background(fd)) return;
  }
}

void native_raw_mode_end(const Console&) {
  with_handlers_held([] {
    saved_terminal.wanted = 0;
    give_back_terminal();
    saved_terminal.resumed = 0;
    saved_terminal.continued = 0;
  });
  for_each_handled_signal([](int signal_number, void (*)(int)) { put_back_action(signal_number); });
  put_back_action(SIGWINCH);
  saved_terminal.resized = 0;
}

bool native_in_background(const Console& console) {
  return in_background(descriptor(console.input));
}

void native_pause(int millis) {
  const timespec pause{millis / 1000, static_cast<long>(millis % 1000) * 1'000'000};
  ::nanosleep(&pause, nullptr);
}

bool native_can_ask_cursor(const Console& console) {
  return saved_terminal.active != 0 && !in_background(descriptor(console.input));
}

// A terminal that says it cannot move its cursor (TERM=dumb) keeps the
// reply on one endless line.
std::size_t native_terminal_columns(const Console& console) {
  constexpr std::size_t kUsualColumns = 80;
  const char* terminal = std::getenv("TERM");
  if (terminal != nullptr && std::string_view(terminal) == "dumb") return kUnboundedColumns;
  for (const NativeHandle handle : {console.output, console.input}) {
    winsize size{};
    if (::ioctl(descriptor(handle), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
      return size.ws_col;
    }
  }
  return kUsualColumns;
}

bool native_terminal_edits_lines() { return true; }

void native_break_watch_begin(const Console&) {
  saved_terminal.broken = 0;
  replace_action(SIGINT, on_break);
}

void native_break_watch_end(const Console&) {
  put_back_action(SIGINT);
  saved_terminal.broken = 0;
}

}  // namespace tarnweld
