#include "support/tool_run.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/scenery_builder.h"

namespace tarnweld::support {
namespace {

// A run that takes longer is taken to hang (at a prompt, for instance).
constexpr auto kRunTimeLimit = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr int kExecFailedStatus = 127;

// An unnamed temporary file, removed when closed.
class TempFile {
 public:
  // Closed at the program's start: the program gets the copies made as its
  // standard streams and no other descriptor, as from a shell.
  TempFile() : file_(std::tmpfile()) {
    if (file_ == nullptr || ::fcntl(fileno(file_), F_SETFD, FD_CLOEXEC) != 0) {
      throw std::runtime_error("no temporary file");
    }
  }
  ~TempFile() { std::fclose(file_); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  [[nodiscard]] int fd() const { return fileno(file_); }

  void write_all(std::string_view bytes) {
    // fwrite is not to be handed the null pointer of an empty view.
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ||
        std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
      throw std::runtime_error("cannot write a temporary file");
    }
  }

  [[nodiscard]] std::string read_all() {
    std::string bytes;
    if (::lseek(fd(), 0, SEEK_SET) != 0) throw std::runtime_error("cannot seek");
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw std::runtime_error("cannot read a temporary file");
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  std::FILE* file_;
};

int wait_for(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool is_upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

ToolResult run_program_in(const std::filesystem::path& executable,
                          const std::filesystem::path& working_dir,
                          const std::vector<std::string>& arguments, std::string_view input) {
  return run_program_in(executable, working_dir, arguments, RunOptions{.input = input});
}

ToolResult run_program_in(const std::filesystem::path& executable,
                          const std::filesystem::path& working_dir,
                          const std::vector<std::string>& arguments, const RunOptions& options) {
  TempFile in;
  TempFile out;
  TempFile err;
  in.write_all(options.input);
  const int streams[] = {in.fd(), out.fd(), err.fd()};

  // Everything the child needs is made before the fork: after it, only
  // calls that are safe in a child of a threaded process are made.
  const std::string program = std::filesystem::absolute(executable).string();
  const std::string dir = working_dir.string();
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment_with(options.environment);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(kExecFailedStatus);
    for (int fd = 0; fd < 3; ++fd) {
      if (::dup2(streams[fd], fd) < 0) ::_exit(kExecFailedStatus);
    }
    for (const int fd : options.closed_streams) ::close(fd);
    for (const ResourceLimit& limit : options.limits) {
      const rlimit value{limit.value, limit.value};
      if (::setrlimit(limit.resource, &value) != 0) ::_exit(kExecFailedStatus);
    }
    if (options.user && (::setgroups(0, nullptr) != 0 || ::setgid(options.user->second) != 0 ||
                         ::setuid(options.user->first) != 0)) {
      ::_exit(kExecFailedStatus);
    }
    if (options.bound_by_permissions && !give_up_permission_override()) {
      ::_exit(kExecFailedStatus);
    }
    if (options.gate != nullptr) options.gate->hold();
    if (options.fixed_layout) {
      const int persona = ::personality(0xFFFFFFFF);
      if (persona != -1)
        (void)::personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(kExecFailedStatus);
  }
  ToolResult result;
  result.exit_status = wait_for(pid);
  result.output = out.read_all();
  result.errors = err.read_all();
  return result;
}

bool give_up_permission_override() {
  // The rights are dropped from the bounding set, which limits what a
  // program gains when it starts (root gains every right left there), and
  // from the process's own sets. Only system calls: a child of a threaded
  // process calls this between fork and exec.
  constexpr int kRights[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, sets) != 0) return false;
  bool held = false;
  for (const int right : kRights) {
    const auto bit = 1U << (right % 32);
    __user_cap_data_struct& set = sets[right / 32];
    held = held || (set.effective & bit) != 0 || (set.permitted & bit) != 0;
    set.effective &= ~bit;
    set.permitted &= ~bit;
    set.inheritable &= ~bit;
    if (::prctl(PR_CAPBSET_READ, right, 0, 0, 0) == 1 &&
        ::prctl(PR_CAPBSET_DROP, right, 0, 0, 0) != 0) {
      // A bounding set that cannot be changed matters to root alone, to
      // whom a program's start gives every right left in it.
      if (::geteuid() == 0) return false;
    }
  }
  return !held || ::syscall(SYS_capset, &header, sets) == 0;
}

std::optional<std::string> unreachable_for(std::pair<uid_t, gid_t> user,
                                           const std::filesystem::path& folder) {
  const std::string name = folder.string();
  const pid_t pid = ::fork();
  if (pid < 0) return "no process to try the way to " + name + " as another user";
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.second) != 0 || ::setuid(user.first) != 0) {
      ::_exit(kExecFailedStatus);
    }
    ::_exit(::access(name.c_str(), X_OK) == 0 ? 0 : errno);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  const std::string who = "user " + std::to_string(user.first);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == kExecFailedStatus) {
    return "cannot become " + who + " (needs root)";
  }
  return who + " cannot reach " + name + " (" + std::strerror(WEXITSTATUS(status)) +
         "): a folder on the way is closed to others; set TMPDIR to one it can reach";
}

std::optional<std::string> read_file_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string longest_reply_path() {
  std::string path;
  while (path.size() < 252) path += "./";
  path += "abc";
  return path;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

std::vector<std::string> crlf_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      lines.emplace_back(text);
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

::testing::AssertionResult IsFailureReport(std::string_view text, std::string_view message) {
  const std::string head =
      "\r\n" + std::string(message) + " in line No line number in module TARNWELD at address ";
  const std::string_view tail = "\r\n";
  constexpr std::size_t kLocationSize = 9;  // XXXX:XXXX
  const auto failure = [&](std::string_view why) {
    return ::testing::AssertionFailure()
           << why << ": " << ::testing::PrintToString(std::string(text)) << " is not the report of "
           << ::testing::PrintToString(std::string(message));
  };
  if (text.size() != head.size() + kLocationSize + tail.size()) return failure("wrong length");
  if (text.substr(0, head.size()) != head) return failure("wrong words");
  const std::string_view location = text.substr(head.size(), kLocationSize);
  for (std::size_t i = 0; i < kLocationSize; ++i) {
    const bool ok = i == 4 ? location[i] == ':' : is_upper_hex(location[i]);
    if (!ok) return failure("location not XXXX:XXXX in upper-case hex");
  }
  if (text.substr(head.size() + kLocationSize) != tail) return failure("no line end at its end");
  return ::testing::AssertionSuccess();
}

FifoReader::FifoReader(std::filesystem::path fifo) : fifo_(std::move(fifo)) {
  thread_ = std::thread([this] {
    const int fd = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);  // waits for a writer
    if (fd < 0) {
      done_ = true;
      return;
    }
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes_.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    done_ = true;
  });
}

FifoReader::~FifoReader() { (void)finish(); }

std::string FifoReader::finish() {
  if (thread_.joinable()) {
    // Opening without waiting fails until the reader has come to its own
    // opening: tried again until the reader is done.
    while (!done_) {
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(kPollInterval);
    }
    thread_.join();
  }
  return bytes_;
}

StartGate::StartGate() {
  if (::pipe2(held_, O_CLOEXEC) != 0 || ::pipe2(released_, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe for a start gate");
  }
}

StartGate::~StartGate() {
  release();
  for (const int fd : {held_[0], held_[1], released_[0]}) ::close(fd);
}

bool StartGate::wait_until_held(int runs) {
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
  while (runs > 0) {
    pollfd ready{held_[0], POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(kPollInterval.count())) == 1) {
      char byte;
      if (::read(held_[0], &byte, 1) == 1) --runs;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

void StartGate::release() {
  if (released_[1] >= 0) ::close(released_[1]);
  released_[1] = -1;
}

void StartGate::hold() const {
  // The write end is closed here, so that the parent's close is the last
  // and the read below ends for every run at once.
  ::close(released_[1]);
  const char byte = 1;
  while (::write(held_[1], &byte, 1) < 0 && errno == EINTR) {
  }
  char ignored;
  while (::read(released_[0], &ignored, 1) < 0 && errno == EINTR) {
  }
}

HeldLock::HeldLock(const std::filesystem::path& file)
    : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
  locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

HeldLock::~HeldLock() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// The program the tests run: the one built beside them, unless TARNWELD_TOOL
// names another to run the same tests on (the Windows build, under Wine).
std::filesystem::path program_under_test(std::filesystem::path built) {
  const char* other = std::getenv("TARNWELD_TOOL");
  return other != nullptr && *other != '\0' ? std::filesystem::path(other) : built;
}

}  // namespace

ToolRunTest::ToolRunTest(std::filesystem::path executable)
    : executable_(program_under_test(std::move(executable))) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnweld-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  dir_ = root_ / "work";
  std::filesystem::create_directory(dir_);
}

ToolRunTest::~ToolRunTest() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void ToolRunTest::TearDown() { expect_kept_files_unchanged(); }

void ToolRunTest::expect_kept_files_unchanged() {
  for (const auto& [name, bytes] : kept_) {
    const std::optional<std::string> now = read_file_bytes(dir_ / name);
    EXPECT_TRUE(now.has_value()) << name << " was removed";
    if (now) {
      EXPECT_TRUE(*now == bytes) << name << " was changed by the run";
    }
  }
  kept_.clear();
}

void ToolRunTest::clear_dir() {
  expect_kept_files_unchanged();
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    std::filesystem::remove_all(entry.path());
  }
}

void ToolRunTest::put_file(std::string_view name, std::string_view bytes) {
  write_file(dir_ / name, bytes);
}

void ToolRunTest::keep_file(std::string_view name, std::string_view bytes) {
  put_file(name, bytes);
  kept_[std::string(name)] = std::string(bytes);
}

std::string ToolRunTest::file_bytes(std::string_view name) const {
  return read_file_bytes(dir_ / name).value_or(std::string());
}

bool ToolRunTest::has_file(std::string_view name) const {
  return std::filesystem::exists(dir_ / name);
}

std::vector<std::string> ToolRunTest::file_names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

ToolResult ToolRunTest::run(const std::vector<std::string>& arguments,
                            std::string_view input) const {
  return run_program_in(executable_, dir_, arguments, input);
}

ToolResult ToolRunTest::run(const std::vector<std::string>& arguments,
                            const RunOptions& options) const {
  if (!options.user) return run_program_in(executable_, dir_, arguments, options);
  namespace fs = std::filesystem;
  const fs::path folder = root_ / "program";
  fs::create_directories(folder);
  const fs::path copy = folder / executable_.filename();
  fs::copy_file(executable_, copy, fs::copy_options::overwrite_existing);
  constexpr fs::perms kSearched = fs::perms::others_exec | fs::perms::group_exec;
  fs::permissions(root_, kSearched, fs::perm_options::add);
  fs::permissions(folder, fs::perms::owner_all | kSearched);
  fs::permissions(
      copy, fs::perms::owner_all | kSearched | fs::perms::group_read | fs::perms::others_read);
  return run_program_in(copy, dir_, arguments, options);
}

}  // namespace tarnweld::support
