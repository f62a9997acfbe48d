// What a terminal shows after a program's output: the bytes rendered into
// screen cells by a terminal emulator (pyte, a Python package; Debian:
// python3-pyte), with wide characters, tab stops, backspaces and control
// sequences as a terminal takes them.
//
//   if (!terminal_emulator_available()) GTEST_SKIP() << kNoTerminalEmulator;
//   const TerminalScreen screen = render_screen(run.output(), "utf-8");
//   EXPECT_EQ(screen.lines[0], "Scenery to decode (no .SC1 !)日X");
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnweld::support {

struct TerminalScreen {
  std::vector<std::string> lines;  // in UTF-8, trailing blanks dropped
  int cursor_row = 0;
  int cursor_column = 0;
};

inline constexpr std::string_view kNoTerminalEmulator =
    "no python3 with the pyte terminal emulator (Debian: python3-pyte)";

// Whether the terminal emulator is at hand.
[[nodiscard]] bool terminal_emulator_available();

// The screen of 24 rows `columns` wide after `bytes`, which are in
// `encoding` (a Python codec name: "utf-8", "latin-1"; a Latin-1 terminal
// takes 0x80-0x9F as the C1 controls). Throws when the emulator is not at
// hand or fails.
[[nodiscard]] TerminalScreen render_screen(std::string_view bytes, std::string_view encoding,
                                           int columns = 80);

}  // namespace tarnweld::support
