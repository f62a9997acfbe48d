#include "support/tmux_run.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tarnweld::support {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPoll{20};
constexpr int kRows = 24;

// `text` as one word of the shell.
std::string shell_word(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string trimmed(std::string line) {
  line.erase(line.find_last_not_of(" \n") + 1);
  return line;
}

}  // namespace

bool tmux_available() {
  static const bool found = std::system("command -v tmux >/dev/null 2>&1") == 0;
  return found;
}

TmuxRun::TmuxRun(const std::filesystem::path& executable, const std::filesystem::path& working_dir,
                 const TmuxOptions& options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnweld-tmux-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  // Neither a tmux around the tests nor a user's configuration has a say.
  command_ = "env -u TMUX tmux -u -f /dev/null -S " + shell_word((dir_ / "socket").string());
  // The exit status goes into a file (tmux does not always learn it).
  const std::string program = "env LC_ALL=" + shell_word(options.locale) + " " +
                              shell_word(std::filesystem::absolute(executable).string()) +
                              "; echo $? >" + shell_word((dir_ / "status").string());
  // The window stays when the program ends, so that its screen can still be
  // read.
  (void)tmux("new-session -d -s run -x " + std::to_string(options.columns) + " -y " +
             std::to_string(kRows) + " -c " + shell_word(working_dir.string()) + " " +
             shell_word(program) + " \\; set-option -g remain-on-exit on");
}

TmuxRun::~TmuxRun() {
  (void)tmux("kill-server");
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string TmuxRun::tmux(const std::string& arguments) const {
  const std::string command = command_ + " " + arguments + " 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run tmux");
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

void TmuxRun::send(std::string_view keys) const {
  std::string hex;
  char byte[4];
  for (const char c : keys) {
    std::snprintf(byte, sizeof byte, " %02x", static_cast<unsigned char>(c));
    hex += byte;
  }
  (void)tmux("send-keys -t run -H" + hex);
}

std::vector<std::string> TmuxRun::screen() const {
  std::vector<std::string> lines;
  const std::string shown = tmux("capture-pane -p -t run");
  for (std::size_t at = 0; at < shown.size();) {
    std::size_t end = shown.find('\n', at);
    if (end == std::string::npos) end = shown.size();
    lines.push_back(trimmed(shown.substr(at, end - at)));
    at = end + 1;
  }
  return lines;
}

bool TmuxRun::wait_for_screen_text(std::string_view text, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    for (const std::string& line : screen()) {
      if (line.find(text) != std::string::npos) return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

bool TmuxRun::wait_for_lines(const std::vector<std::string>& lines, std::vector<std::string>& shown,
                             std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    shown = screen();
    if (shown.size() >= lines.size() && std::equal(lines.begin(), lines.end(), shown.begin())) {
      return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

bool TmuxRun::wait_for_raw_mode(std::chrono::milliseconds timeout) const {
  const std::string tty = trimmed(tmux("display-message -p -t run '#{pane_tty}'"));
  const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  const auto deadline = Clock::now() + timeout;
  bool raw = false;
  for (;;) {
    termios settings{};
    raw = ::tcgetattr(fd, &settings) == 0 && (settings.c_lflag & (ICANON | ECHO)) == 0;
    if (raw || Clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPoll);
  }
  ::close(fd);
  return raw;
}

bool TmuxRun::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    std::ifstream status(dir_ / "status");
    std::string line;
    if (std::getline(status, line) && status.good()) {
      exit_status_ = std::stoi(line);
      return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace tarnweld::support
