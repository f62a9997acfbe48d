// Running a built program in a window of tmux (Debian: tmux), a terminal
// that draws the screen itself, as a user's terminal does: its rules for
// wide and zero-width characters and for a cursor at the margin are not
// pyte's (support/terminal_screen.h), and a program's screen must be right
// on both. Each run has a tmux server of its own, on a socket in a
// temporary directory, ended with the run.
//
//   if (!tmux_available()) GTEST_SKIP() << kNoTmux;
//   TmuxRun run(TARNWELD_EXECUTABLE, dir, {.columns = 40, .locale = "C.UTF-8"});
//   ASSERT_TRUE(run.wait_for_screen_text("Scenery to decode (no .SC1 !)"));
//   ASSERT_TRUE(run.wait_for_raw_mode());
//   run.send("ab\x7f\r");
//   ASSERT_TRUE(run.wait_for_exit());
//   EXPECT_EQ(run.screen()[0], "Scenery to decode (no .SC1 !)a");
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarnweld::support {

inline constexpr std::string_view kNoTmux = "no tmux terminal to run in (Debian: tmux)";

// Whether tmux is at hand.
[[nodiscard]] bool tmux_available();

struct TmuxOptions {
  int columns = 80;                // the window's width; it has 24 rows
  std::string locale = "C.UTF-8";  // the program's LC_ALL
};

class TmuxRun {
 public:
  // Starts `executable` (no arguments) in `working_dir`, in a new window.
  TmuxRun(const std::filesystem::path& executable, const std::filesystem::path& working_dir,
          const TmuxOptions& options = {});
  // Ends the tmux server, and the program with it.
  ~TmuxRun();
  TmuxRun(const TmuxRun&) = delete;
  TmuxRun& operator=(const TmuxRun&) = delete;

  // Types the bytes, in one burst.
  void send(std::string_view keys) const;

  // The window's lines as shown now, trailing blanks dropped.
  [[nodiscard]] std::vector<std::string> screen() const;

  // Waits until the window shows `text` on one of its lines.
  [[nodiscard]] bool wait_for_screen_text(std::string_view text,
                                          std::chrono::milliseconds timeout = kTimeout) const;
  // Waits until the window's first lines are `lines`; false, with the
  // window's lines in `shown`, when they are not within `timeout`.
  [[nodiscard]] bool wait_for_lines(const std::vector<std::string>& lines,
                                    std::vector<std::string>& shown,
                                    std::chrono::milliseconds timeout = kTimeout) const;
  // Waits until the window's terminal is in raw mode (no canonical input,
  // no echo).
  [[nodiscard]] bool wait_for_raw_mode(std::chrono::milliseconds timeout = kTimeout) const;
  // Waits until the program has ended; its exit status is then exit_status().
  [[nodiscard]] bool wait_for_exit(std::chrono::milliseconds timeout = kTimeout);
  [[nodiscard]] int exit_status() const { return exit_status_; }

 private:
  static constexpr std::chrono::milliseconds kTimeout{10'000};

  // The output of a tmux command (its arguments quoted for the shell).
  [[nodiscard]] std::string tmux(const std::string& arguments) const;

  std::filesystem::path dir_;  // the server's socket lives here
  std::string command_;        // tmux on this run's socket
  int exit_status_ = -1;
};

}  // namespace tarnweld::support
