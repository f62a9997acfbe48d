#include "support/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tarnweld::support {
namespace {

constexpr int kExecFailedStatus = 127;
constexpr int kPollMillis = 5;
constexpr int kRows = 24;

using Clock = std::chrono::steady_clock;

std::FILE* temporary_file() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) throw std::runtime_error("no temporary file");
  return file;
}

std::string file_contents(std::FILE* file) {
  std::string bytes;
  if (file == nullptr) return bytes;
  const int fd = fileno(file);
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return bytes;
}

int millis_left(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// The job of a parent that acts as its shell, for the parent's handler of
// bring_to_foreground's signal.
volatile pid_t shells_job = -1;

extern "C" void on_foreground_request(int) {
  ::tcsetpgrp(STDIN_FILENO, shells_job);
  ::kill(-shells_job, SIGCONT);
}

// The shell's `bg` after a stop, without the stop: the parent takes the
// foreground back while its job runs on.
extern "C" void on_background_request(int) { ::tcsetpgrp(STDIN_FILENO, ::getpgrp()); }

// What waits in the terminal's input, read without waiting, into `fd`.
void take_waiting_input(int fd) {
  pollfd poll_fd{STDIN_FILENO, POLLIN, 0};
  char buffer[4096];
  while (::poll(&poll_fd, 1, 0) == 1 && (poll_fd.revents & POLLIN) != 0) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0 || ::write(fd, buffer, static_cast<std::size_t>(n)) != n) break;
  }
}

// The parent of a job: waits for the program and ends as it did, so that
// its own end tells the program's. A shell in the foreground then takes
// what was typed ahead into `shell_input_fd`, unless it is -1.
[[noreturn]] void end_as_the_job_did(pid_t program, int shell_input_fd = -1) {
  int status = 0;
  while (::waitpid(program, &status, 0) < 0) {
    if (errno != EINTR) ::_exit(kExecFailedStatus);
  }
  if (shell_input_fd >= 0) {
    // As a shell does once its job has gone, the parent takes the
    // foreground back (SIGTTOU ignored) unless the job holds it still.
    const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
    if (foreground == program || ::kill(-foreground, 0) != 0) {
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    }
    if (::tcgetpgrp(STDIN_FILENO) == ::getpgrp()) take_waiting_input(shell_input_fd);
  }
  if (WIFSIGNALED(status)) {
    const int signal_number = WTERMSIG(status);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    ::kill(::getpid(), signal_number);
    ::_exit(128 + signal_number);
  }
  ::_exit(WEXITSTATUS(status));
}

// The columns a terminal gives a character: none to a combining accent and
// the zero-width characters, two to the wide East Asian ones, one to the
// rest (the characters these tests type).
int character_columns(char32_t code) {
  if ((code >= 0x0300 && code <= 0x036F) || (code >= 0x200B && code <= 0x200F)) return 0;
  if ((code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
      (code >= 0xFF00 && code <= 0xFF60) || (code >= 0x20000 && code <= 0x3FFFD)) {
    return 2;
  }
  return 1;
}

// The length of the UTF-8 character that `lead` starts; 1 for a byte that
// starts none, which the terminal shows in one column.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  return 1;
}

// A line of /proc/PID/status or the state letter of /proc/PID/stat.
std::string proc_text(pid_t pid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

EnvironmentVariable untraceable_checks_off() {
  const char* inherited = std::getenv("ASAN_OPTIONS");
  std::string options = inherited != nullptr ? inherited : "";
  if (!options.empty()) options += ':';
  return {"ASAN_OPTIONS", options + "detect_leaks=0"};
}

std::vector<std::string> environment_with(const std::vector<EnvironmentVariable>& variables) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    const bool replaced = std::any_of(variables.begin(), variables.end(),
                                      [&](const EnvironmentVariable& v) { return v.name == name; });
    if (!replaced) entries.emplace_back(text);
  }
  for (const EnvironmentVariable& v : variables) entries.push_back(v.name + "=" + v.value);
  return entries;
}

std::string through_terminal(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

PtyRun::PtyRun(const std::filesystem::path& executable, const std::filesystem::path& working_dir,
               const std::vector<std::string>& arguments, const PtyOptions& options) {
  std::FILE* input = nullptr;
  if (options.streams == PtyStreams::kOutputOnly) {
    input = temporary_file();
    if (std::fwrite(options.input.data(), 1, options.input.size(), input) != options.input.size() ||
        std::fflush(input) != 0 || std::fseek(input, 0, SEEK_SET) != 0 ||
        ::lseek(fileno(input), 0, SEEK_SET) != 0) {
      std::fclose(input);
      throw std::runtime_error("cannot write the redirected input");
    }
  }
  if (options.streams == PtyStreams::kInputOnly) redirected_out_ = temporary_file();
  redirected_err_ = temporary_file();
  const bool shell = options.job_control && options.background;
  if (options.job_control) shell_input_ = temporary_file();
  const int shell_input_fd = options.job_control ? fileno(shell_input_) : -1;

  // Everything the child needs is made before the fork.
  const std::string program = std::filesystem::absolute(executable).string();
  const std::string dir = working_dir.string();
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int input_fd = input != nullptr ? fileno(input) : -1;
  const int output_fd = redirected_out_ != nullptr ? fileno(redirected_out_) : -1;
  const int error_fd = fileno(redirected_err_);
  // A terminal that moves its cursor, whatever the tests' own terminal is.
  std::vector<EnvironmentVariable> variables = options.environment;
  if (std::none_of(variables.begin(), variables.end(),
                   [](const EnvironmentVariable& v) { return v.name == "TERM"; })) {
    variables.push_back({"TERM", "xterm"});
  }
  std::vector<std::string> environment = environment_with(variables);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  // As a job: the program's pid to us, and to the program the word that it
  // is the terminal's foreground.
  int pid_pipe[2] = {-1, -1};
  int go_pipe[2] = {-1, -1};
  const bool below_a_parent = options.job_control || options.own_session;
  if (below_a_parent && (::pipe(pid_pipe) != 0 || ::pipe(go_pipe) != 0)) {
    throw std::runtime_error("pipe failed");
  }

  cursor_.columns = options.columns;
  cursor_reports_ = options.cursor_reports;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(kRows);
  size.ws_col = options.columns;
  // The terminal is made, and its settings taken, before the program
  // starts: it may switch them at once when its output goes elsewhere.
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    if (input != nullptr) std::fclose(input);
    throw std::runtime_error("openpty failed");
  }
  ::tcgetattr(master_, &initial_settings_);
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(slave);
    if (input != nullptr) std::fclose(input);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    ::close(master_);
    if (::login_tty(slave) != 0) ::_exit(kExecFailedStatus);
    if (options.nonblocking &&
        ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK) != 0) {
      ::_exit(kExecFailedStatus);
    }
  } else {
    ::close(slave);
  }
  if (pid_ == 0 && below_a_parent) {
    const pid_t job = ::fork();
    if (job < 0) ::_exit(kExecFailedStatus);
    if (job > 0) {
      if (options.job_control) {
        ::setpgid(job, job);
        ::signal(SIGTTOU, SIG_IGN);
      }
      if (options.job_control) {
        shells_job = job;
        struct sigaction request {};
        request.sa_handler = on_background_request;
        ::sigaction(SIGUSR2, &request, nullptr);
      }
      if (shell) {
        // The test releases the job once the keys typed ahead are in.
        struct sigaction request {};
        request.sa_handler = on_foreground_request;
        ::sigaction(SIGUSR1, &request, nullptr);
      } else {
        if (options.job_control && ::tcsetpgrp(STDIN_FILENO, job) != 0) {
          ::_exit(kExecFailedStatus);
        }
        (void)!::write(go_pipe[1], "g", 1);
      }
      (void)!::write(pid_pipe[1], &job, sizeof job);
      if (shell_input_fd >= 0) ::dup2(shell_input_fd, STDERR_FILENO + 1);
      ::close_range(STDERR_FILENO + (shell_input_fd >= 0 ? 2 : 1), ~0U, 0);
      end_as_the_job_did(job, shell_input_fd >= 0 ? STDERR_FILENO + 1 : -1);
    }
    if (options.own_session) {
      ::setsid();
    } else {
      ::setpgid(0, 0);
    }
    char go = 0;
    while (::read(go_pipe[0], &go, 1) < 0 && errno == EINTR) {
    }
  }
  if (pid_ == 0) {
    if ((input_fd >= 0 && ::dup2(input_fd, STDIN_FILENO) < 0) ||
        (output_fd >= 0 && ::dup2(output_fd, STDOUT_FILENO) < 0) ||
        (!options.errors_to_terminal && ::dup2(error_fd, STDERR_FILENO) < 0)) {
      ::_exit(kExecFailedStatus);
    }
    // The program starts with the three standard descriptors only, so that
    // a limit on open files counts from them.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    if (::chdir(dir.c_str()) != 0) ::_exit(kExecFailedStatus);
    for (const int signal_number : options.ignored_signals) ::signal(signal_number, SIG_IGN);
    for (const ResourceLimit& limit : options.limits) {
      const rlimit value{limit.value, limit.value};
      if (::setrlimit(limit.resource, &value) != 0) ::_exit(kExecFailedStatus);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(kExecFailedStatus);
  }
  if (input != nullptr) std::fclose(input);
  program_pid_ = pid_;
  if (below_a_parent) {
    ::close(pid_pipe[1]);
    ::close(go_pipe[0]);
    pid_t job = -1;
    ssize_t got;
    do {
      got = ::read(pid_pipe[0], &job, sizeof job);
    } while (got < 0 && errno == EINTR);
    ::close(pid_pipe[0]);
    if (got != sizeof job) {
      ::close(go_pipe[1]);
      stop();
      throw std::runtime_error("the job did not start");
    }
    program_pid_ = job;
    if (shell) {
      // The keys are in the terminal's input once its echo shows them.
      send(options.typed_ahead);
      if (!wait_for_output(through_terminal(options.typed_ahead))) {
        ::close(go_pipe[1]);
        stop();
        throw std::runtime_error("the keys typed ahead were not taken");
      }
      (void)!::write(go_pipe[1], "g", 1);
    }
    ::close(go_pipe[1]);
  }
}

PtyRun::~PtyRun() {
  stop();
  if (master_ >= 0) ::close(master_);
  if (redirected_out_ != nullptr) std::fclose(redirected_out_);
  if (redirected_err_ != nullptr) std::fclose(redirected_err_);
  if (shell_input_ != nullptr) std::fclose(shell_input_);
}

void PtyRun::stop() {
  if (pid_ <= 0 || exited_) return;
  if (program_pid_ > 0 && program_pid_ != pid_) ::kill(program_pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  exited_ = true;
  exit_status_ = -1;
  end_signal_ = 0;
}

void PtyRun::send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("cannot write to the terminal");
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyRun::resize(unsigned short columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(kRows);
  size.ws_col = columns;
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0)
    throw std::runtime_error("cannot resize the terminal");
  cursor_.columns = columns;
  cursor_.column = std::min<int>(cursor_.column, columns - 1);
}

void PtyRun::send_slowly(std::string_view keys, std::chrono::milliseconds delay) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(delay);
    send(keys.substr(i, 1));
    (void)pump(0);
  }
}

bool PtyRun::pump(int millis) {
  if (terminal_ended_) return false;
  if (!late_answers_.empty()) {
    // Wake for the next late answer.
    const auto next = late_answers_.front().first;
    millis = std::min(millis, millis_left(next) + 1);
  }
  pollfd poll_fd{master_, POLLIN, 0};
  const int ready = ::poll(&poll_fd, 1, millis);
  if (ready < 0 && errno == EINTR) return true;
  if (ready == 0) answer_queries(output_.size());
  if (ready <= 0) return ready == 0;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n > 0) {
    output_.append(buffer, static_cast<std::size_t>(n));
    answer_queries(output_.size() - static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  // EIO: every descriptor of the terminal's other side is closed.
  terminal_ended_ = true;
  return false;
}

void PtyRun::answer_queries(std::size_t) {
  std::size_t at = tracked_;
  Cursor& cursor = cursor_;
  const int last_column = cursor.columns - 1;
  const auto line_feed = [&] { cursor.row = std::min(cursor.row + 1, kRows - 1); };
  while (at < output_.size()) {
    const auto lead = static_cast<unsigned char>(output_[at]);
    if (lead == 0x1B) {
      // A whole control sequence, or its rest is still to come.
      if (at + 1 >= output_.size()) break;
      if (output_[at + 1] != '[') {
        at += 2;
        continue;
      }
      std::size_t end = at + 2;
      while (end < output_.size() && !(output_[end] >= 0x40 && output_[end] <= 0x7E)) ++end;
      if (end >= output_.size()) break;
      const std::string parameters = output_.substr(at + 2, end - at - 2);
      const char final = output_[end];
      if (final == 'n' && parameters == "6") {
        ++queries_;
        const std::string answer = "\x1b[" + std::to_string(cursor.row + 1) + ";" +
                                   std::to_string(cursor.column + 1) + "R";
        output_.erase(at, end + 1 - at);
        if (cursor_reports_ == CursorReports::kAnswered) {
          send(answer);
          ++answered_;
        } else if (cursor_reports_ == CursorReports::kLate) {
          late_answers_.emplace_back(Clock::now() + kLateCursorReport, answer);
        }
        continue;
      }
      const int count = parameters.empty() ? 1 : std::max(1, std::atoi(parameters.c_str()));
      if (final == 'A') cursor.row = std::max(0, cursor.row - count);
      if (final == 'B') cursor.row = std::min(kRows - 1, cursor.row + count);
      if (final == 'C') cursor.column = std::min(last_column, cursor.column + count);
      if (final == 'D') cursor.column = std::max(0, cursor.column - count);
      if (final == 'A' || final == 'B' || final == 'C' || final == 'D') cursor.at_margin = false;
      at = end + 1;
      continue;
    }
    if (lead < 0x20 || lead == 0x7F) {
      if (lead == '\r') cursor.column = 0;
      if (lead == '\n') line_feed();
      if (lead == '\b' && !cursor.at_margin) cursor.column = std::max(0, cursor.column - 1);
      if (lead == '\t') cursor.column = std::min(last_column, (cursor.column / 8 + 1) * 8);
      if (lead == '\r' || lead == '\n' || lead == '\b' || lead == '\t') cursor.at_margin = false;
      ++at;
      continue;
    }
    std::size_t length = utf8_length(lead);
    if (at + length > output_.size()) break;  // the rest of the character is to come
    char32_t code = lead;
    if (length > 1) {
      code = lead & (0x7F >> length);
      for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(output_[at + i]);
        if ((next & 0xC0) != 0x80) {
          length = 1;
          code = lead;
          break;
        }
        code = code << 6 | (next & 0x3F);
      }
    }
    at += length;
    const int width = character_columns(code);
    if (width == 0) continue;
    if (cursor.at_margin || cursor.column + width > cursor.columns) {
      cursor.column = 0;
      line_feed();
    }
    cursor.at_margin = false;
    cursor.column += width;
    if (cursor.column > last_column) {
      // The cursor waits in the last column, where it is reported.
      cursor.column = last_column;
      cursor.at_margin = true;
    }
  }
  tracked_ = at;
  while (!late_answers_.empty() && late_answers_.front().first <= Clock::now()) {
    send(late_answers_.front().second);
    late_answers_.erase(late_answers_.begin());
    ++answered_;
  }
}

bool PtyRun::wait_for_cursor_queries(std::size_t count, std::chrono::milliseconds timeout) {
  // An answer may bring a further query (the program asks again to tell two
  // places apart): the wait ends once none has come for a while.
  constexpr auto kQuiet = std::chrono::milliseconds(100);
  const auto deadline = Clock::now() + timeout;
  std::size_t seen = queries_;
  auto quiet_from = Clock::now();
  for (;;) {
    if (queries_ != seen) {
      seen = queries_;
      quiet_from = Clock::now();
    }
    const bool answered = cursor_reports_ != CursorReports::kAnswered || answered_ == queries_;
    if (queries_ >= count && answered && Clock::now() - quiet_from >= kQuiet) return true;
    if (Clock::now() >= deadline || terminal_ended_) return false;
    (void)pump(kPollMillis);
  }
}

bool PtyRun::wait_for_output(std::string_view text, std::size_t from,
                             std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (output_.size() >= from && output_.find(text, from) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    if (!pump(std::min(kPollMillis * 10, millis_left(deadline))) && terminal_ended_) {
      return output_.size() >= from && output_.find(text, from) != std::string::npos;
    }
  }
}

bool PtyRun::wait_for_raw_mode(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const termios now = current_settings();
    if ((now.c_lflag & (ICANON | ECHO)) == 0) return true;
    if (Clock::now() >= deadline || terminal_ended_) return false;
    (void)pump(kPollMillis);
  }
}

bool PtyRun::try_reap() {
  if (exited_) return true;
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid_, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done < 0) throw std::runtime_error("waitpid failed");
  if (done != pid_) return false;
  exited_ = true;
  if (WIFEXITED(status)) {
    exit_status_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    end_signal_ = WTERMSIG(status);
    exit_status_ = 128 + end_signal_;
  }
  // What is still buffered on the terminal's way to us. Another process may
  // still hold the terminal open, so that it never ends: the drain stops when
  // nothing more comes.
  for (std::size_t before = output_.size(); pump(0) && !terminal_ended_ && output_.size() != before;
       before = output_.size()) {
  }
  return true;
}

bool PtyRun::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!terminal_ended_ && !exited_ && Clock::now() < deadline) {
    (void)pump(millis_left(deadline));
  }
  for (;;) {
    if (try_reap()) return exit_status_ >= 0;
    if (Clock::now() >= deadline) {
      stop();
      return false;
    }
    (void)pump(kPollMillis);
  }
}

bool PtyRun::still_running_after(std::chrono::milliseconds period) {
  const auto deadline = Clock::now() + period;
  while (Clock::now() < deadline && !terminal_ended_) (void)pump(millis_left(deadline));
  if (terminal_ended_) {
    // The terminal ends as the program does; give the exit a moment to land.
    const auto reap_deadline = Clock::now() + std::chrono::seconds(2);
    while (!try_reap() && Clock::now() < reap_deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMillis));
    }
  }
  return !try_reap();
}

bool PtyRun::wait_for_redirected_output(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (redirected_output().find(text) != std::string::npos) return true;
    if (Clock::now() >= deadline || terminal_ended_) return false;
    (void)pump(kPollMillis);
  }
}

bool PtyRun::wait_for_handler(int signal_number, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::string status = proc_text(program_pid_, "status");
    const std::size_t at = status.find("SigCgt:");
    if (at != std::string::npos) {
      const unsigned long long caught = std::stoull(status.substr(at + 7), nullptr, 16);
      if (((caught >> (signal_number - 1)) & 1U) != 0) return true;
    }
    if (Clock::now() >= deadline || terminal_ended_) return false;
    (void)pump(kPollMillis);
  }
}

bool PtyRun::wait_until_stopped(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::string stat = proc_text(program_pid_, "stat");
    const std::size_t name_end = stat.rfind(')');
    if (name_end != std::string::npos && stat.compare(name_end, 4, ") T ") == 0) return true;
    if (Clock::now() >= deadline || terminal_ended_) return false;
    (void)pump(kPollMillis);
  }
}

void PtyRun::signal(int signal_number) const { ::kill(program_pid_, signal_number); }

void PtyRun::bring_to_foreground() const { ::kill(pid_, SIGUSR1); }

void PtyRun::send_to_background() const { ::kill(pid_, SIGUSR2); }

std::string PtyRun::terminal_name() const {
  const char* name = ::ptsname(master_);
  return name != nullptr ? name : "";
}

std::string PtyRun::redirected_output() const { return file_contents(redirected_out_); }

std::string PtyRun::errors() const { return file_contents(redirected_err_); }

std::string PtyRun::shell_input() const { return file_contents(shell_input_); }

termios PtyRun::current_settings() const {
  termios settings{};
  ::tcgetattr(master_, &settings);
  return settings;
}

}  // namespace tarnweld::support
