// The program at a terminal: the prompt's line editor, the break, the
// closing prompt after a failure, the terminal's settings, and the title's
// glyphs. Each run is under a pseudo-terminal (support/pty_run.h), whose
// output processing turns the program's CR LF into "\r\r\n".
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "run/run_sequence.h"
#include "support/pty_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

using std::chrono::milliseconds;

const std::string kPrompt = "Scenery to decode (no .SC1 !)";
const std::string kClosingText = "Hit any key to return to system";
const std::string kRubOut = "\b \b";
constexpr tcflag_t kLocalModes = ECHO | ICANON | ISIG | IEXTEN;
constexpr tcflag_t kInputModes = ICRNL | IXON;

class TerminalTest : public ToolRunTest {
 protected:
  TerminalTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  [[nodiscard]] std::unique_ptr<PtyRun> start(const std::vector<std::string>& arguments,
                                              const PtyOptions& options = {}) const {
    return std::make_unique<PtyRun>(TARNWELD_EXECUTABLE, dir(), arguments, options);
  }

  // Waits for the prompt and for the line editor to take keys.
  static void await_prompt(PtyRun& run) {
    ASSERT_TRUE(run.wait_for_output(kPrompt)) << run.output();
    ASSERT_TRUE(run.wait_for_raw_mode()) << run.output();
  }

  // Answers the closing prompt with one key once the program awaits it. A
  // key that comes in the instant between the switch to raw mode and the
  // emptying of the keyboard buffer is dropped, so the key is sent again
  // while the program still waits.
  static void answer_closing_prompt(PtyRun& run) {
    ASSERT_TRUE(run.wait_for_output(kClosingText)) << run.output();
    ASSERT_TRUE(run.wait_for_raw_mode()) << run.output();
    for (int attempt = 0; attempt < 3; ++attempt) {
      run.send("x");
      if (!run.still_running_after(milliseconds(1000))) return;
    }
    FAIL() << "the closing prompt took no key: " << run.output();
  }

  static void expect_settings_restored(const PtyRun& run) {
    const termios& before = run.initial_settings();
    const termios after = run.current_settings();
    ASSERT_EQ(before.c_lflag & (ECHO | ICANON), ECHO | ICANON) << "not a cooked terminal";
    EXPECT_EQ(after.c_lflag & kLocalModes, before.c_lflag & kLocalModes);
    EXPECT_EQ(after.c_iflag & kInputModes, before.c_iflag & kInputModes);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  }
};

// The screen lines of a run on a missing scenery file, which is created
// empty: its size is 0 and its title 30 zero bytes, shown as blanks.
std::string empty_scenery_lines(const std::string& scenery_name) {
  return "List of navaids from " + scenery_name + " ( 0 Bytes)\r\n>>> " + std::string(30, ' ') +
         "\r\n\r\n" + std::string(kCreditLine) + "\r\n";
}

// The characters a terminal shows on each line once `bytes` have been
// written to it: a backspace moves the cursor left, every other byte below
// a blank (the bell) shows nothing, and a character overwrites the one under
// the cursor. Trailing blanks are dropped.
std::vector<std::string> shown_lines(const std::string& bytes) {
  std::vector<std::string> lines(1);
  std::size_t cursor = 0;
  for (const char c : bytes) {
    std::string& line = lines.back();
    if (c == '\n') {
      lines.emplace_back();
      cursor = 0;
    } else if (c == '\r') {
      cursor = 0;
    } else if (c == '\b') {
      if (cursor > 0) --cursor;
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      if (line.size() <= cursor) line.resize(cursor + 1, ' ');
      line[cursor++] = c;
    }
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

TEST_F(TerminalTest, LineEditorEditsTheReply) {
  struct Case {
    const char* name;
    std::vector<std::string> bursts;  // written 100 ms apart
    std::string base_name;
  };
  const Case cases[] = {
      {"typed and ended with Enter", {"abc\r"}, "abc"},
      {"case kept", {"KsEa\r"}, "KsEa"},
      {"Delete removes the last character",
       {"abx\x7f"
        "c\r"},
       "abc"},
      {"Backspace removes the last character", {"abx\bc\r"}, "abc"},
      {"two removals",
       {"abxy\x7f\b"
        "c\r"},
       "abc"},
      {"a removal on an empty line does nothing", {"\x7f\babc\r"}, "abc"},
      {"removals past the start",
       {"a\x7f\x7f\x7f"
        "abc\r"},
       "abc"},
      {"Esc clears the line", {"xyz", "\x1b", "abc\r"}, "abc"},
      // A key right behind Esc in one burst is not taken for an escape
      // sequence unless it starts one.
      {"Esc and typing in one burst",
       {"xyz\x1b"
        "abc\r"},
       "abc"},
      {"arrow keys ignored", {"ab\x1b[A", "\x1b[D", "c\x1b[B\x1b[C\r"}, "abc"},
      {"application-mode arrows ignored",
       {"ab\x1bOA"
        "c\x1bOD\r"},
       "abc"},
      {"Delete key sequence ignored", {"abc\x1b[3~\r"}, "abc"},
      {"other control keys ignored",
       {"a\x01"
        "b\x02"
        "c\r"},
       "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start({});
    await_prompt(*run);
    for (std::size_t i = 0; i < c.bursts.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(milliseconds(100));
      run->send(c.bursts[i]);
    }
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->exit_status(), 0);
    // The reply names the scenery file, which the run creates empty.
    EXPECT_EQ(file_names(), std::vector<std::string>{c.base_name + ".sc1"});
    const std::vector<std::string> lines = shown_lines(run->output());
    ASSERT_GE(lines.size(), 2u) << run->output();
    EXPECT_EQ(lines[0], kPrompt + c.base_name);
    // Enter moves to the next line before the screen lines.
    const std::size_t enter = run->output().find("\r\r\nList of navaids from ");
    ASSERT_NE(enter, std::string::npos) << run->output();
    EXPECT_EQ(run->output().substr(enter + 3),
              through_terminal(empty_scenery_lines(c.base_name + ".sc1")));
    expect_settings_restored(*run);
  }
}

TEST_F(TerminalTest, EchoOfTypingAndRemoval) {
  const std::unique_ptr<PtyRun> run = start({});
  await_prompt(*run);
  run->send_slowly("abx\x7fy\bc\r", milliseconds(20));
  ASSERT_TRUE(run->wait_for_exit()) << run->output();

  // Each key is echoed as it comes; a removal rubs the character out.
  EXPECT_EQ(run->output().substr(0, run->output().find("List of navaids")),
            kPrompt + "abx" + kRubOut + "y" + kRubOut + "c\r\r\n");
  EXPECT_EQ(file_names(), std::vector<std::string>{"abc.sc1"});
}

TEST_F(TerminalTest, ReplyTakesAtMost255Bytes) {
  // A path of 255 bytes that names a short file, so that the run goes on.
  std::string full;
  while (full.size() < 252) full += "./";
  full += "abc";
  ASSERT_EQ(full.size(), 255u);

  const std::unique_ptr<PtyRun> run = start({});
  await_prompt(*run);
  // Two keys too many ring the bell; after a removal one key fits again.
  run->send(full + "zz" + "\x7f" + "d" + "\r");
  ASSERT_TRUE(run->wait_for_exit()) << run->output();

  EXPECT_EQ(run->exit_status(), 0);
  const std::string echo = kPrompt + full + "\a\a" + kRubOut + "d" + "\r\r\n";
  EXPECT_EQ(run->output().substr(0, echo.size()), echo);
  EXPECT_EQ(file_names(), std::vector<std::string>{"abd.sc1"});
}

TEST_F(TerminalTest, CtrlCAtThePromptIsABreak) {
  struct Case {
    const char* name;
    std::string typed;
  };
  const Case cases[] = {{"behind typed text", "ab"}, {"on an empty line", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start({});
    await_prompt(*run);
    run->send(c.typed + "\x03");
    answer_closing_prompt(*run);
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->end_signal(), 0) << "ended by a signal, not as a break";
    EXPECT_EQ(run->exit_status(), 130);
    // "*Break*" right behind the typed text, then the closing prompt; the
    // key that answers it is not echoed.
    EXPECT_EQ(run->output(),
              through_terminal(kPrompt + c.typed + "*Break*\r\n" + kClosingText + "\r\n"));
    EXPECT_EQ(file_names(), std::vector<std::string>{}) << "no file is open at the prompt";
    expect_settings_restored(*run);
  }
}

TEST_F(TerminalTest, BreakWithTheOutputRedirected) {
  const std::unique_ptr<PtyRun> run = start({}, {.streams = PtyStreams::kInputOnly});
  // The prompt and the echo go to the redirected output; the keys are read
  // from the terminal.
  ASSERT_TRUE(run->wait_for_raw_mode());
  run->send("ab\x03");
  // No closing prompt: the run ends without a key.
  ASSERT_TRUE(run->wait_for_exit());

  EXPECT_EQ(run->end_signal(), 0);
  EXPECT_EQ(run->exit_status(), 130);
  EXPECT_EQ(run->redirected_output(), kPrompt + "ab*Break*");
  expect_settings_restored(*run);
}

TEST_F(TerminalTest, ClosingPromptFollowsAFailureOnTheTerminal) {
  const std::unique_ptr<PtyRun> run = start({"nodir/x"});
  answer_closing_prompt(*run);
  ASSERT_TRUE(run->wait_for_exit()) << run->output();

  EXPECT_EQ(run->exit_status(), 76);
  const std::string closing = through_terminal("\r\n" + kClosingText + "\r\n");
  const std::string& shown = run->output();
  ASSERT_GT(shown.size(), closing.size()) << shown;
  EXPECT_EQ(shown.substr(shown.size() - closing.size()), closing);
  // The report before it, with the terminal's extra carriage returns taken out.
  std::string report = shown.substr(0, shown.size() - closing.size());
  for (std::size_t at; (at = report.find("\r\r\n")) != std::string::npos;) report.erase(at, 1);
  EXPECT_TRUE(IsFailureReport(report, "Path not found"));
  expect_settings_restored(*run);
}

TEST_F(TerminalTest, ClosingPromptPausesBeforeTakingAKey) {
  const std::unique_ptr<PtyRun> run = start({"nodir/x"});
  ASSERT_TRUE(run->wait_for_output(kClosingText)) << run->output();
  const auto shown_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(run->wait_for_raw_mode());
  const auto pause = std::chrono::steady_clock::now() - shown_at;

  // About 250 ms; a loaded machine may take longer, never shorter.
  EXPECT_GE(pause, milliseconds(200));
  EXPECT_LT(pause, milliseconds(3000));
  answer_closing_prompt(*run);
  ASSERT_TRUE(run->wait_for_exit());
  EXPECT_EQ(run->exit_status(), 76);
}

TEST_F(TerminalTest, KeysTypedBeforeTheClosingPromptAreDiscarded) {
  const std::unique_ptr<PtyRun> run = start({"nodir/x"});
  ASSERT_TRUE(run->wait_for_output(kClosingText)) << run->output();
  // Within the pause: the terminal still takes lines, and the key waits in
  // its buffer (echoed by the terminal itself).
  ASSERT_NE(run->current_settings().c_lflag & ICANON, 0u) << "the pause is already over";
  run->send("q\r");

  EXPECT_TRUE(run->still_running_after(milliseconds(1000)))
      << "a key sent before the prompt answered it: " << run->output();
  answer_closing_prompt(*run);
  ASSERT_TRUE(run->wait_for_exit());
  EXPECT_EQ(run->exit_status(), 76);
}

TEST_F(TerminalTest, NoClosingPromptUnlessBothStreamsAreTheTerminal) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    PtyStreams streams;
    int exit_status;
    const char* message;  // the failure reported; nullptr for a normal end
  };
  const Case cases[] = {
      {"output redirected", {"nodir/x"}, PtyStreams::kInputOnly, 76, "Path not found"},
      {"input redirected", {"nodir/x"}, PtyStreams::kOutputOnly, 76, "Path not found"},
      // The input ends before a reply: the prompt's failure on the terminal.
      {"input redirected, at the prompt",
       {},
       PtyStreams::kOutputOnly,
       62,
       "Input past end of file"},
      {"a normal end", {"ksea"}, PtyStreams::kBoth, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start(c.arguments, {.streams = c.streams});
    // No key is sent: the program must end by itself.
    ASSERT_TRUE(run->wait_for_exit()) << "still waiting: " << run->output();

    EXPECT_EQ(run->exit_status(), c.exit_status);
    const std::string shown =
        c.streams == PtyStreams::kInputOnly ? run->redirected_output() : run->output();
    EXPECT_EQ(shown.find(kClosingText), std::string::npos) << shown;
    if (c.message == nullptr) {
      EXPECT_EQ(shown, through_terminal(empty_scenery_lines("KSEA.sc1")));
    } else if (c.streams == PtyStreams::kInputOnly) {
      EXPECT_TRUE(IsFailureReport(shown, c.message));
    } else {
      const std::string before = c.arguments.empty() ? kPrompt : "";
      ASSERT_EQ(shown.substr(0, before.size()), before);
      std::string report = shown.substr(before.size());
      for (std::size_t at; (at = report.find("\r\r\n")) != std::string::npos;) report.erase(at, 1);
      EXPECT_TRUE(IsFailureReport(report, c.message));
    }
  }
}

TEST_F(TerminalTest, TitleShownAsCodePage437Glyphs) {
  struct Glyph {
    unsigned char byte;
    const char* utf8;
  };
  const Glyph glyphs[] = {
      {0x00, " "},  // no glyph: a blank
      {0x01, "\u263A"}, {0x02, "\u263B"}, {0x03, "\u2665"}, {0x07, "\u2022"}, {0x08, "\u25D8"},
      {0x0A, "\u25D9"}, {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x20, " "},      {0x41, "A"},
      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x9B, "\u00A2"}, {0xB0, "\u2591"},
      {0xC4, "\u2500"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xE3, "\u03C0"}, {0xF8, "\u00B0"},
      {0xFB, "\u221A"}, {0xFF, "\u00A0"}, {0x5A, "Z"},
  };
  std::string title;
  std::string shown_title;
  for (const Glyph& g : glyphs) {
    title += static_cast<char>(g.byte);
    shown_title += g.utf8;
  }
  // The rest of the 30 bytes: blanks.
  shown_title += std::string(30 - title.size(), ' ');
  const std::string scenery = scenery_bytes({.title = title});
  const std::string first_line =
      "List of navaids from KSEA.sc1 ( " + std::to_string(scenery.size()) + " Bytes)\r\n";
  keep_file("KSEA.sc1", scenery);

  const std::unique_ptr<PtyRun> run = start({"KSEA"});
  ASSERT_TRUE(run->wait_for_exit()) << run->output();
  EXPECT_EQ(run->exit_status(), 0);
  EXPECT_EQ(run->output(), through_terminal(first_line + ">>> " + shown_title + "\r\n\r\n" +
                                            std::string(kCreditLine) + "\r\n"));

  // Redirected, the same title is written as its bytes.
  const ToolResult redirected = this->run({"KSEA"});
  EXPECT_EQ(redirected.exit_status, 0);
  EXPECT_EQ(redirected.output, first_line + ">>> " + title_field(title) + "\r\n\r\n" +
                                   std::string(kCreditLine) + "\r\n");
}

}  // namespace
}  // namespace tarnweld::support
