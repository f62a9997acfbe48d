// Running a built program as a user at a terminal would: under a
// pseudo-terminal, in a working directory of its own, with keys written to
// it while it runs and everything it shows read back.
//
//   PtyRun run(TARNWELD_EXECUTABLE, dir, {});
//   ASSERT_TRUE(run.wait_for_output("Scenery to decode (no .SC1 !)"));
//   ASSERT_TRUE(run.wait_for_raw_mode());  // the line editor reads keys now
//   run.send("ksea\r");
//   ASSERT_TRUE(run.wait_for_exit());
//   EXPECT_EQ(run.exit_status(), 0);
//
// Like a real terminal, it answers the program's cursor position queries
// (CSI 6 n) with where its cursor stands (CSI row ; column R), counted from
// what the program wrote; the queries, which show nothing, are not part of
// output(). An answer can also be held back past the program's wait, or
// never given.
//
// The terminal's own output processing turns each line feed the program
// writes into CR LF, so a CR LF the program writes reads as "\r\r\n" here
// (`through_terminal` gives that form of a text). Either standard stream can
// be redirected instead, the input from given bytes, the output into a file;
// the standard error goes into a file unless it is asked to be the terminal. The program gets no
// other open descriptor than those three, and resource limits and variables of its environment can
// be set for it. As a shell's job (`job_control`), the program runs in a process group of its own,
// the terminal's foreground, below a parent that waits for it: a stop signal then stops it, as at a
// shell, where the stop of a process that leads the terminal's session
// alone would be discarded. As a job in the background, the parent keeps the
// foreground, as an interactive shell does for `tarnweld &`. In a session of
// its own (`setsid -w tarnweld`), the terminal is the program's standard
// streams but not its controlling terminal.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnweld::support {

// Which standard streams are the terminal.
enum class PtyStreams { kBoth, kInputOnly, kOutputOnly };

// A limit set in the child before the program starts: setrlimit(resource,
// {value, value}).
struct ResourceLimit {
  int resource;
  rlim_t value;
};

// A variable of the program's environment, set over the one inherited.
struct EnvironmentVariable {
  std::string name;
  std::string value;
};

// The environment variable that lets a program built with the sanitizers
// run under strace: the leak check, which cannot work under ptrace, off,
// every other option inherited.
[[nodiscard]] EnvironmentVariable untraceable_checks_off();

// The inherited environment, its entries "name=value", with `variables`
// set over it.
[[nodiscard]] std::vector<std::string> environment_with(
    const std::vector<EnvironmentVariable>& variables);

// How the terminal answers a cursor position query.
enum class CursorReports { kAnswered, kLate, kNever };

// How long a late answer is held back: well past the program's wait for it.
inline constexpr std::chrono::milliseconds kLateCursorReport{800};

struct PtyOptions {
  PtyStreams streams = PtyStreams::kBoth;
  std::string input = {};  // the redirected standard input, for kOutputOnly
  std::vector<ResourceLimit> limits = {};
  std::vector<EnvironmentVariable> environment = {};
  bool job_control = false;
  // With job_control: the job is left in the background, its parent in the
  // foreground, as a shell's. The keys of `typed_ahead` (lines ended by
  // "\n") are in the terminal's input before the job starts; what is left
  // of them when it has ended, the parent reads (shell_input).
  // bring_to_foreground() is the shell's `fg`.
  bool background = false;
  std::string typed_ahead = {};
  // The program in a session of its own, below a parent that waits for it.
  bool own_session = false;
  // Signals the program starts with ignored, as `trap '' TTOU TTIN` leaves them.
  std::vector<int> ignored_signals = {};
  // The terminal's open file, which its standard streams share, in
  // non-blocking mode (O_NONBLOCK), as a program before may have left it.
  bool nonblocking = false;
  // The standard error the terminal too, not a file (errors() is then empty).
  bool errors_to_terminal = false;
  unsigned short columns = 80;  // the terminal's width (it has 24 rows)
  CursorReports cursor_reports = CursorReports::kAnswered;
};

inline constexpr std::chrono::milliseconds kPtyTimeout{10'000};

// `text` as it reads through the terminal: each "\n" becomes "\r\n".
[[nodiscard]] std::string through_terminal(std::string_view text);

class PtyRun {
 public:
  // Starts `executable` with `arguments` (no shell) in `working_dir`.
  PtyRun(const std::filesystem::path& executable, const std::filesystem::path& working_dir,
         const std::vector<std::string>& arguments, const PtyOptions& options = {});
  // Stops the program when it still runs.
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Writes keys to the terminal at once, as one burst.
  void send(std::string_view keys);
  // Gives the terminal a new width, as a user resizing its window does; the
  // program's process group gets SIGWINCH.
  void resize(unsigned short columns);
  // Writes keys one by one, `delay` apart.
  void send_slowly(std::string_view keys, std::chrono::milliseconds delay);

  // Waits until the terminal has shown `text` at or after byte `from` of its
  // output; false when it has not within `timeout` or the program ended.
  [[nodiscard]] bool wait_for_output(std::string_view text, std::size_t from = 0,
                                     std::chrono::milliseconds timeout = kPtyTimeout);
  // Waits until the terminal is in raw mode (no canonical input, no echo):
  // from then on a key reaches the program as it is typed.
  [[nodiscard]] bool wait_for_raw_mode(std::chrono::milliseconds timeout = kPtyTimeout);
  // Reads everything until the program has ended; false when it has not
  // within `timeout` (it is then stopped).
  [[nodiscard]] bool wait_for_exit(std::chrono::milliseconds timeout = kPtyTimeout);
  // Whether the program still runs after watching it for `period`.
  [[nodiscard]] bool still_running_after(std::chrono::milliseconds period);
  // Waits until the program has asked `count` cursor position queries in
  // all, those that are answered have their answers, and no further query
  // has come for a moment.
  [[nodiscard]] bool wait_for_cursor_queries(std::size_t count = 1,
                                             std::chrono::milliseconds timeout = kPtyTimeout);
  // The cursor position queries the program asked so far.
  [[nodiscard]] std::size_t cursor_queries() const { return queries_; }
  // Waits until the redirected standard output (kInputOnly) holds `text`.
  [[nodiscard]] bool wait_for_redirected_output(std::string_view text,
                                                std::chrono::milliseconds timeout = kPtyTimeout);
  // Waits until the program has a handler for `signal_number`.
  [[nodiscard]] bool wait_for_handler(int signal_number,
                                      std::chrono::milliseconds timeout = kPtyTimeout);
  // Waits until the program is stopped.
  [[nodiscard]] bool wait_until_stopped(std::chrono::milliseconds timeout = kPtyTimeout);

  // Sends a signal to the program.
  void signal(int signal_number) const;
  // A job in the background: its parent makes it the terminal's foreground
  // and continues it.
  void bring_to_foreground() const;
  // A job in the foreground: its parent takes the foreground back while the
  // job runs on.
  void send_to_background() const;
  // The terminal's device, which another reader may open.
  [[nodiscard]] std::string terminal_name() const;

  // Everything the terminal has shown so far.
  [[nodiscard]] const std::string& output() const { return output_; }
  // The redirected standard output (kInputOnly), once the program has ended.
  [[nodiscard]] std::string redirected_output() const;
  // The standard error, once the program has ended.
  [[nodiscard]] std::string errors() const;
  // A job, once it has ended: what its parent then found waiting in the
  // terminal's input, when the parent had the foreground.
  [[nodiscard]] std::string shell_input() const;

  // After wait_for_exit: the exit code after a normal exit, 128 + the
  // signal's number when a signal ended the program, -1 when it was stopped.
  [[nodiscard]] int exit_status() const { return exit_status_; }
  // The signal that ended the program; 0 when it exited.
  [[nodiscard]] int end_signal() const { return end_signal_; }

  // The terminal's settings as the program found them, and as they are now.
  [[nodiscard]] const termios& initial_settings() const { return initial_settings_; }
  [[nodiscard]] termios current_settings() const;

 private:
  // Reads what the terminal shows within `millis`; false at its end.
  // Answers the cursor position queries among it.
  bool pump(int millis);
  // Takes the queries out of what came from `from` on, and answers them as
  // `cursor_reports_` says; sends the late answers whose time has come.
  void answer_queries(std::size_t from);
  // Takes the program's exit status when it has ended; false while it runs.
  bool try_reap();
  void stop();

  pid_t pid_ = -1;          // the child: the program, or its parent as a job's
  pid_t program_pid_ = -1;  // the program
  int master_ = -1;
  bool terminal_ended_ = false;
  bool exited_ = false;
  int exit_status_ = -1;
  int end_signal_ = 0;
  termios initial_settings_{};
  std::string output_;
  // The cursor as the terminal moves it, from output_'s first byte on.
  struct Cursor {
    unsigned short columns = 80;
    int row = 0;
    int column = 0;
    bool at_margin = false;  // a character filled the last column: the next wraps
  } cursor_;
  std::size_t tracked_ = 0;  // output_'s bytes the cursor has followed
  CursorReports cursor_reports_ = CursorReports::kAnswered;
  std::size_t queries_ = 0;
  std::size_t answered_ = 0;  // of the queries
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> late_answers_;
  std::FILE* redirected_out_ = nullptr;
  std::FILE* redirected_err_ = nullptr;
  std::FILE* shell_input_ = nullptr;
};

}  // namespace tarnweld::support
