#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "platform/console.h"
#include "platform/native_console.h"
#include "platform/process.h"

// The console on POSIX systems: a terminal through termios, characters in
// the user's locale.

namespace tarnweld {
namespace {

int descriptor(NativeHandle handle) { return static_cast<int>(handle); }

// The terminal's settings while raw mode lasts. Signal handlers can reach
// nothing but process-wide state, so they live here.
struct SavedTerminal {
  termios settings{};  // as they were before raw mode
  termios raw{};
  int fd = -1;
  volatile std::sig_atomic_t active = 0;
  // Raw mode was put back after a stop: the line is to be redrawn.
  volatile std::sig_atomic_t resumed = 0;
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
  return (before.c_lflag & ISIG) != 0 && suspend != _POSIX_VDISABLE &&
         static_cast<cc_t>(c) == suspend;
}

bool in_foreground(int fd) { return ::tcgetpgrp(fd) == ::getpgrp(); }

// The settings from before raw mode, while the terminal is ours: a run in
// the background leaves the terminal to the one that has it now.
void give_back_terminal() {
  if (saved_terminal.active != 0 && in_foreground(saved_terminal.fd)) {
    ::tcsetattr(saved_terminal.fd, TCSANOW, &saved_terminal.settings);
  }
}

// Raw mode again after a stop, and the line to be redrawn.
void take_back_terminal() {
  if (saved_terminal.active == 0) return;
  if (in_foreground(saved_terminal.fd)) {
    ::tcsetattr(saved_terminal.fd, TCSANOW, &saved_terminal.raw);
  }
  saved_terminal.resumed = 1;
}

extern "C" void on_ending_signal(int signal_number) {
  give_back_terminal();
  saved_terminal.active = 0;
  // The signal, blocked while this runs, meets its former action on return.
  ::sigaction(signal_number, &previous_actions[static_cast<std::size_t>(signal_number)], nullptr);
  std::raise(signal_number);
}

extern "C" void on_stopping_signal(int signal_number) {
  const int saved_errno = errno;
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

extern "C" void on_continue(int) {
  const int saved_errno = errno;
  take_back_terminal();
  errno = saved_errno;
}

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
// the action it replaces; every handled signal is blocked while it runs.
void replace_action(int signal_number, void (*handler)(int)) {
  const auto index = static_cast<std::size_t>(signal_number);
  struct sigaction action {};
  if (::sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) return;
  previous_actions[index] = action;
  action = {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for_each_handled_signal([&](int other, void (*)(int)) { sigaddset(&action.sa_mask, other); });
  replaced[index] = ::sigaction(signal_number, &action, nullptr) == 0;
}

void put_back_action(int signal_number) {
  const auto index = static_cast<std::size_t>(signal_number);
  if (!replaced[index]) return;
  ::sigaction(signal_number, &previous_actions[index], nullptr);
  replaced[index] = false;
}

// One conversion of a glyph's UTF-8 into the terminal's character set;
// empty when the set has no form of it.
std::string converted(iconv_t conversion, std::string_view glyph) {
  ::iconv(conversion, nullptr, nullptr, nullptr, nullptr);
  std::string in(glyph);
  char out[32];
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char* out_at = out;
  std::size_t out_left = sizeof out;
  if (::iconv(conversion, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0 ||
      ::iconv(conversion, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    return {};
  }
  return std::string(out, static_cast<std::size_t>(out_at - out));
}

// Whether a byte is a control on a terminal of an 8-bit character set,
// where 0x80-0x9F are the C1 controls (0x9B starts a control sequence).
bool is_control_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F);
}

}  // namespace

Console open_console() {
  // A write beyond a file-size limit or to a closed pipe fails with an error
  // (EFBIG counts as a full disk) rather than ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // The user's character set, for the characters typed and the glyphs shown.
  // A locale the system does not have leaves the C locale; one it cannot
  // load for want of memory is a failure.
  errno = 0;
  if (std::setlocale(LC_CTYPE, "") == nullptr && errno == ENOMEM) raise_out_of_memory();
  Console console;
  console.input = STDIN_FILENO;
  console.output = STDOUT_FILENO;
  console.input_is_terminal = ::isatty(STDIN_FILENO) == 1;
  console.output_is_terminal = ::isatty(STDOUT_FILENO) == 1;
  console.out = standard_output();
  return console;
}

void close_console(Console& console) { flush(console.out); }

bool native_read_byte(const Console& console, char& c) {
  for (;;) {
    const ssize_t got = ::read(descriptor(console.input), &c, 1);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR) continue;
    return false;  // the end of the input, a hang-up or an error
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
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &wakers, &before);
  sigset_t waiting = before;
  sigdelset(&waiting, SIGCONT);
  sigdelset(&waiting, SIGINT);
  KeyRead result = KeyRead::kEnd;
  for (;;) {
    if (saved_terminal.resumed != 0) {
      saved_terminal.resumed = 0;
      result = KeyRead::kResumed;
      break;
    }
    if (saved_terminal.broken != 0) {
      saved_terminal.broken = 0;
      result = KeyRead::kBreak;
      break;
    }
    pollfd poll_fd{fd, POLLIN, 0};
    if (::ppoll(&poll_fd, 1, nullptr, &waiting) < 0) {
      if (errno == EINTR) continue;
      break;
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
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    break;  // the end of the input, a hang-up or an error
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  return result;
}

bool native_byte_waiting(const Console& console, int millis) {
  pollfd poll_fd{descriptor(console.input), POLLIN, 0};
  return ::poll(&poll_fd, 1, millis) == 1 && (poll_fd.revents & POLLIN) != 0;
}

void native_discard_input(const Console& console) {
  ::tcflush(descriptor(console.input), TCIFLUSH);
}

void native_raw_mode_begin(const Console& console) {
  const int fd = descriptor(console.input);
  if (::tcgetattr(fd, &saved_terminal.settings) != 0) return;
  termios raw = saved_terminal.settings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  saved_terminal.raw = raw;
  saved_terminal.fd = fd;
  saved_terminal.resumed = 0;
  for_each_handled_signal(replace_action);
  saved_terminal.active = 1;
  // Keys typed before now stay in the buffer: they are the reply's start.
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) saved_terminal.active = 0;
}

void native_raw_mode_end(const Console&) {
  give_back_terminal();
  saved_terminal.active = 0;
  saved_terminal.resumed = 0;
  for_each_handled_signal([](int signal_number, void (*)(int)) { put_back_action(signal_number); });
}

void native_pause(int millis) {
  const timespec pause{millis / 1000, static_cast<long>(millis % 1000) * 1'000'000};
  ::nanosleep(&pause, nullptr);
}

CharacterScan native_scan_character(std::string_view bytes) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t length = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
  if (length == static_cast<std::size_t>(-2)) return {CharacterScan::kIncomplete, 0};
  if (length == static_cast<std::size_t>(-1) || length == 0 || length != bytes.size()) {
    return {CharacterScan::kInvalid, 1};
  }
  if (std::iswcntrl(static_cast<std::wint_t>(wide)) != 0) return {CharacterScan::kControl, 0};
  // A character the library gives no width (a combining mark, one it does
  // not know) counts as one column.
  const int columns = ::wcwidth(wide);
  return {CharacterScan::kComplete, columns > 0 ? static_cast<std::size_t>(columns) : 1U};
}

std::string native_glyphs(std::string_view bytes) {
  const char* codeset = ::nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0) return cp437_glyphs(bytes);
  const iconv_t conversion = ::iconv_open(codeset, "UTF-8");
  const bool can_convert = conversion != reinterpret_cast<iconv_t>(-1);
  if (!can_convert && errno == ENOMEM) raise_out_of_memory();
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::string glyph = cp437_glyphs(bytes.substr(i, 1));
    std::string form = can_convert ? converted(conversion, glyph) : std::string();
    if (!can_convert && glyph.size() == 1) form = glyph;  // ASCII is in every set
    bool safe = !form.empty();
    for (const char c : form) safe = safe && !is_control_byte(c);
    out += safe ? form : "?";
  }
  if (can_convert) ::iconv_close(conversion);
  return out;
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
