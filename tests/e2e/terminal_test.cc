// The program at a terminal: the prompt's line editor, the break, the
// closing prompt after a failure, the terminal's settings through signals
// and stops, characters of the user's locale, and the title's glyphs. Each
// run is under a pseudo-terminal (support/pty_run.h), whose output
// processing turns the program's CR LF into "\r\r\n"; where the screen
// matters, the output is rendered by a terminal emulator
// (support/terminal_screen.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run/run_sequence.h"
#include "support/key_bursts.h"
#include "support/pty_run.h"
#include "support/scenery_builder.h"
#include "support/terminal_screen.h"
#include "support/tmux_run.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

using std::chrono::milliseconds;

const std::string kPrompt = "Scenery to decode (no .SC1 !)";
const std::string kClosingText = "Hit any key to return to system";
const std::string kRubOut = "\b \b";
constexpr tcflag_t kLocalModes = ECHO | ICANON | ISIG | IEXTEN;
constexpr tcflag_t kInputModes = ICRNL | IXON;
const std::string kUtf8Locale = "C.UTF-8";
const std::string kLatin1Locale = "de_DE.ISO-8859-1";

// A Latin-1 locale, made for these tests where the system has none: the
// directory to give as LOCPATH, or nothing where it cannot be made.
class Latin1Locale {
 public:
  static const std::optional<std::filesystem::path>& path() {
    static const Latin1Locale made;
    return made.dir_;
  }

 private:
  Latin1Locale() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarnweld-locales." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command =
        "localedef -i de_DE -f ISO-8859-1 " + (dir / kLatin1Locale).string() + " >/dev/null 2>&1";
    (void)std::system(command.c_str());  // warnings give a status of 1 with the locale made
    if (std::filesystem::exists(dir / kLatin1Locale / "LC_CTYPE")) {
      dir_ = dir;
    } else {
      std::filesystem::remove_all(dir);
    }
  }
  ~Latin1Locale() {
    if (dir_) std::filesystem::remove_all(*dir_);
  }
  std::optional<std::filesystem::path> dir_;
};

// Run options for a run in `locale` (LC_ALL), the Latin-1 one from its made
// directory.
PtyOptions in_locale(const std::string& locale, PtyOptions options = {}) {
  options.environment.push_back({"LC_ALL", locale});
  if (locale == kLatin1Locale && Latin1Locale::path()) {
    options.environment.push_back({"LOCPATH", Latin1Locale::path()->string()});
  }
  return options;
}

constexpr const char* kNoLatin1Locale =
    "no de_DE.ISO-8859-1 locale could be made (localedef and the locales package's de_DE "
    "and ISO-8859-1 sources are needed)";

class TerminalTest : public ToolRunTest {
 protected:
  TerminalTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  [[nodiscard]] std::unique_ptr<PtyRun> start(const std::vector<std::string>& arguments,
                                              const PtyOptions& options = {}) const {
    return std::make_unique<PtyRun>(TARNWELD_EXECUTABLE, dir(), arguments, options);
  }

  // Waits for the prompt and for the line editor to take keys, once it has
  // asked where the prompt stands.
  static void await_prompt(PtyRun& run) {
    ASSERT_TRUE(run.wait_for_output(kPrompt)) << run.output();
    ASSERT_TRUE(run.wait_for_raw_mode()) << run.output();
    ASSERT_TRUE(run.wait_for_cursor_queries()) << run.output();
  }

  // Types `bursts` (100 ms apart) at the prompt of a run started with
  // `options`, and checks that the run ended normally, having created the
  // scenery file `file` that the reply names; gives the run, for what it
  // showed.
  [[nodiscard]] std::unique_ptr<PtyRun> type_reply(const std::vector<std::string>& bursts,
                                                   const std::string& file,
                                                   const PtyOptions& options = {}) {
    clear_dir();
    std::unique_ptr<PtyRun> run = start({}, options);
    await_prompt(*run);
    if (HasFatalFailure()) return run;
    send_bursts(*run, bursts);
    EXPECT_TRUE(run->wait_for_exit()) << run->output();
    EXPECT_EQ(run->exit_status(), 0) << run->output();
    EXPECT_EQ(file_names(), std::vector<std::string>{file});
    return run;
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

  // The terminal's settings are all as the program found them, as `stty -g`
  // would show them.
  static void expect_settings_unchanged(const PtyRun& run) {
    const termios& before = run.initial_settings();
    const termios after = run.current_settings();
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    for (std::size_t i = 0; i < NCCS; ++i) {
      EXPECT_EQ(after.c_cc[i], before.c_cc[i]) << "control character " << i;
    }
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

// The same lines as a redirected output takes them: the title's 30 zero
// bytes as they are.
std::string redirected_empty_scenery_lines(const std::string& scenery_name) {
  return "List of navaids from " + scenery_name + " ( 0 Bytes)\r\n>>> " + std::string(30, '\0') +
         "\r\n\r\n" + std::string(kCreditLine) + "\r\n";
}

// The first control byte that `shown` (what a terminal got) holds other than
// the line ends, the backspace and the bell the program writes itself: a
// byte below 0x20, DEL, or a C1 control in UTF-8 (C2 80 to C2 9F); -1 when
// there is none.
int raw_control_in(const std::string& shown) {
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto b = static_cast<unsigned char>(shown[i]);
    if (b == '\r' || b == '\n' || b == '\b' || b == '\a') continue;
    if (b < 0x20 || b == 0x7F) return b;
    if (b == 0xC2 && i + 1 < shown.size()) {
      const auto next = static_cast<unsigned char>(shown[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return 0x100 | next;
    }
  }
  return -1;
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

// How often `text` occurs in `bytes`.
std::size_t occurrences(const std::string& bytes, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) {
    ++count;
  }
  return count;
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
    // The reply names the scenery file, which the run creates empty.
    const std::unique_ptr<PtyRun> run = type_reply(c.bursts, c.base_name + ".sc1");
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
  const std::string full = longest_reply_path();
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

TEST_F(TerminalTest, KeyboardWithTheOutputRedirected) {
  // A path of 255 bytes that names a short file.
  const std::string full = longest_reply_path();
  ASSERT_EQ(full.size(), 255u);
  struct Case {
    const char* name;
    std::string keys;
    std::string reply;  // as the redirected output shows it
    std::string file;
  };
  const Case cases[] = {
      // The terminal's own erase key (DEL) edits the line.
      {"the terminal edits the line",
       "kseb\x7f"
       "a\r",
       "ksea", "ksea.sc1"},
      {"a reply of 255 bytes is kept", full + "\r", full, "abc.sc1"},
      {"the 256th byte is dropped", full + "d\r", full, "abc.sc1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start({}, {.streams = PtyStreams::kInputOnly});
    ASSERT_TRUE(run->wait_for_redirected_output(kPrompt));
    run->send(c.keys);
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->exit_status(), 0);
    // The prompt and the reply, with CR LF, as for redirected input; the
    // echo and the editing stay on the terminal.
    const std::string shown = kPrompt + c.reply + "\r\nList of navaids from ";
    EXPECT_EQ(run->redirected_output().substr(0, shown.size()), shown);
    EXPECT_EQ(file_names(), std::vector<std::string>{c.file});
    expect_settings_restored(*run);
  }
}

TEST_F(TerminalTest, BreakWithTheOutputRedirected) {
  const std::unique_ptr<PtyRun> run = start({}, {.streams = PtyStreams::kInputOnly});
  // The prompt goes to the redirected output; the keys are read from the
  // terminal, which takes Ctrl+C as an interrupt.
  ASSERT_TRUE(run->wait_for_redirected_output(kPrompt));
  ASSERT_TRUE(run->wait_for_handler(SIGINT));
  EXPECT_NE(run->current_settings().c_lflag & ICANON, 0u) << "the terminal no longer edits lines";
  run->send("ab\x03");
  // No closing prompt: the run ends without a key.
  ASSERT_TRUE(run->wait_for_exit());

  EXPECT_EQ(run->end_signal(), 0);
  EXPECT_EQ(run->exit_status(), 130);
  // The unfinished line never reached the program.
  EXPECT_EQ(run->redirected_output(), kPrompt + "*Break*");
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

// In a UTF-8 locale.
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

  const std::unique_ptr<PtyRun> run = start({"KSEA"}, in_locale(kUtf8Locale));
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

TEST_F(TerminalTest, TitleInTheTerminalsCharacterSet) {
  if (!Latin1Locale::path()) GTEST_SKIP() << kNoLatin1Locale;
  if (!terminal_emulator_available()) GTEST_SKIP() << kNoTerminalEmulator;
  // 0xBE's glyph in UTF-8 ends with 0x9B, a control sequence's start on a
  // Latin-1 terminal: with the UTF-8 form this title clears the screen.
  const std::string title = std::string(
                                "\xbe"
                                "2J\xbe"
                                "1;1HALL CLEAR"
                                "\xf8\x14\x15\x81\xe1\x9b\x01\x1b\x7f\xff") +
                            '\0' + " Z";
  ASSERT_EQ(title.size(), 30u);
  struct Case {
    const char* name;
    std::string locale;
    std::string shown;  // the title's bytes on the terminal
  };
  const Case cases[] = {
      // ° ¶ § ü ß ¢ have Latin-1 forms, no-break space too; ☺ ← ⌂ have none.
      {"Latin-1", kLatin1Locale, "?2J?1;1HALL CLEAR\xb0\xb6\xa7\xfc\xdf\xa2???\xa0  Z"},
      {"C: ASCII only", "C", "?2J?1;1HALL CLEAR??????????  Z"},
  };
  const std::string scenery = scenery_bytes({.title = title});
  keep_file("KSEA.sc1", scenery);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.shown.size(), 30u);

    const std::unique_ptr<PtyRun> run = start({"KSEA"}, in_locale(c.locale));
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->exit_status(), 0);
    const std::string first_line =
        "List of navaids from KSEA.sc1 ( " + std::to_string(scenery.size()) + " Bytes)";
    EXPECT_EQ(run->output(), through_terminal(first_line + "\r\n>>> " + c.shown + "\r\n\r\n" +
                                              std::string(kCreditLine) + "\r\n"));
    const std::size_t at = run->output().find(">>> ");
    ASSERT_NE(at, std::string::npos);
    for (const char byte : run->output().substr(at + 4, 30)) {
      const auto b = static_cast<unsigned char>(byte);
      EXPECT_FALSE(b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F)) << "control byte " << +b;
    }
    // A Latin-1 terminal, C1 controls honoured, keeps every line.
    const TerminalScreen screen = render_screen(run->output(), "latin-1");
    EXPECT_EQ(screen.lines[0], first_line);
    EXPECT_EQ(screen.lines[3], kCreditLine);
  }
}

// A name from the command line or a piped reply reaches the terminal with
// its control characters, and bytes that start no character, as code page
// 437 glyphs, on screen line 1 and in the echo behind the prompt; printable
// characters stay as they are. A redirected output gets the bytes.
TEST_F(TerminalTest, NamesReachTheTerminalAsGlyphs) {
  struct Case {
    const char* name;
    std::string locale;
    std::vector<std::string> arguments;
    std::string reply;  // piped into the prompt when there are no arguments
    std::string base;   // the base name taken
    std::string shown;  // the base name on the terminal
  };
  const Case cases[] = {
      {"title and colour sequences on the command line",
       kUtf8Locale,
       {"Q\x1b]0;PWNED\aX\x1b[31mR"},
       "",
       "Q\x1b]0;PWNED\aX\x1b[31MR",
       "Q←]0;PWNED•X←[31MR"},
      {"a colour sequence in a piped reply",
       kUtf8Locale,
       {},
       "Q\x1b[31mR\n",
       "Q\x1b[31mR",
       "Q←[31mR"},
      {"a C1 control sequence introducer",
       kUtf8Locale,
       {"a\xc2\x9b"
        "2J"},
       "",
       "A\xc2\x9b"
       "2J",
       "A┬¢2J"},
      {"a byte that starts no character", kUtf8Locale, {}, "a\x9b\xc3\n", "a\x9b\xc3", "a¢├"},
      {"a carriage return in a piped reply", kUtf8Locale, {}, "ab\rc\n", "ab\rc", "ab♪c"},
      {"Café on the command line", kUtf8Locale, {"Caf\xc3\xa9"}, "", "CAF\xc3\xa9", "CAFé"},
      {"Café in a piped reply", kUtf8Locale, {}, "Caf\xc3\xa9\n", "Caf\xc3\xa9", "Café"},
      // é is printable there; 0x9B, the C1 control sequence introducer, is
      // shown by its glyph ¢, the byte 0xA2.
      {"Latin-1", kLatin1Locale, {}, "Caf\xe9\x9b\n", "Caf\xe9\x9b", "Caf\xe9\xa2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.locale == kLatin1Locale && !Latin1Locale::path()) {
      std::cout << "skipped: " << kNoLatin1Locale << "\n";
      continue;
    }
    clear_dir();
    const bool piped = c.arguments.empty();
    const std::string before = piped ? kPrompt : "";

    const std::unique_ptr<PtyRun> run =
        start(c.arguments,
              in_locale(c.locale, {.streams = piped ? PtyStreams::kOutputOnly : PtyStreams::kBoth,
                                   .input = c.reply}));
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->exit_status(), 0);
    EXPECT_EQ(file_names(), std::vector<std::string>{c.base + ".sc1"});
    const std::string echo = piped ? c.shown + "\r\n" : "";
    EXPECT_EQ(run->output(),
              through_terminal(before + echo + empty_scenery_lines(c.shown + ".sc1")));
    EXPECT_EQ(raw_control_in(run->output()), -1);

    // Redirected, byte for byte as they were given.
    const ToolResult redirected = this->run(c.arguments, c.reply);
    EXPECT_EQ(redirected.exit_status, 0);
    const std::string redirected_echo = piped ? c.base + "\r\n" : "";
    EXPECT_EQ(redirected.output,
              before + redirected_echo + redirected_empty_scenery_lines(c.base + ".sc1"));
  }
}

// The line editor echoes a byte that starts no character by its glyph; the
// reply keeps the byte.
TEST_F(TerminalTest, EditorEchoesStrayBytesAsGlyphs) {
  const std::unique_ptr<PtyRun> run = start({}, in_locale(kUtf8Locale));
  await_prompt(*run);
  run->send(
      "a\x9b"
      "2J\xff\r");
  ASSERT_TRUE(run->wait_for_exit()) << run->output();

  EXPECT_EQ(run->exit_status(), 0);
  EXPECT_EQ(file_names(), std::vector<std::string>{"a\x9b"
                                                   "2J\xff.sc1"});
  // 0xFF's glyph is the no-break space.
  EXPECT_EQ(run->output(),
            through_terminal(kPrompt + "a¢2J\u00a0\r\n" + empty_scenery_lines("a¢2J\u00a0.sc1")));
  EXPECT_EQ(raw_control_in(run->output()), -1);
}

// The screen's 80 columns are counted as the terminal shows the name: a
// character of several bytes, a double-width character, a glyph of several
// bytes. A redirected output counts bytes.
TEST_F(TerminalTest, ScreenLineCountsTheColumnsShown) {
  std::string accents;  // 50 characters, 100 bytes, 50 columns
  for (int i = 0; i < 50; ++i) accents += "\xc3\xa9";
  std::string smileys(50, '\x01');  // 50 bytes, their glyphs 150 bytes in 50 columns
  std::string smiley_glyphs;
  for (int i = 0; i < 50; ++i) smiley_glyphs += "☺";
  std::string wide;  // 27 characters, 81 bytes, 54 columns
  for (int i = 0; i < 27; ++i) wide += "日";
  struct Case {
    const char* name;
    std::string base;
    std::string shown;
    std::string on_terminal;  // the screen's first lines
    std::string redirected;
  };
  // "List of navaids from " takes 21 columns, ".sc1" 4, " (" 2, " 0 " 3.
  const Case cases[] = {
      {"50 two-byte characters: 80 columns before Bytes)", accents, accents,
       "List of navaids from " + accents + ".sc1 ( 0 \r\nBytes)\r\n",
       "List of navaids from \r\n" + accents + ".sc1\r\n ( 0 Bytes)\r\n"},
      {"50 glyphs of three bytes", smileys, smiley_glyphs,
       "List of navaids from " + smiley_glyphs + ".sc1 ( 0 \r\nBytes)\r\n",
       "List of navaids from " + smileys + ".sc1 ( 0 \r\nBytes)\r\n"},
      {"27 double-width characters: 79 columns before \" (\"", wide, wide,
       "List of navaids from " + wide + ".sc1\r\n ( 0 Bytes)\r\n",
       "List of navaids from \r\n" + wide + ".sc1\r\n ( 0 Bytes)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start(
        {}, in_locale(kUtf8Locale, {.streams = PtyStreams::kOutputOnly, .input = c.base + "\n"}));
    ASSERT_TRUE(run->wait_for_exit()) << run->output();
    EXPECT_EQ(run->exit_status(), 0);
    const std::string lines = through_terminal(c.on_terminal);
    const std::size_t at = run->output().find("List of navaids");
    ASSERT_NE(at, std::string::npos) << run->output();
    EXPECT_EQ(run->output().substr(at, lines.size()), lines);

    const ToolResult redirected = this->run({}, c.base + "\n");
    EXPECT_EQ(redirected.exit_status, 0);
    const std::size_t from = redirected.output.find("List of navaids");
    ASSERT_NE(from, std::string::npos) << redirected.output;
    EXPECT_EQ(redirected.output.substr(from, c.redirected.size()), c.redirected);
  }
}

TEST_F(TerminalTest, TabIsACharacterOfTheReply) {
  if (!terminal_emulator_available()) GTEST_SKIP() << kNoTerminalEmulator;
  struct Case {
    const char* name;
    std::vector<std::string> bursts;  // written 100 ms apart
    std::string file;                 // the scenery file the reply names
    std::string shown;                // the prompt's line as the terminal's own tabs show it
  };
  const Case cases[] = {
      {"a tab in the reply", {"a\tb\r"}, "a\tb.sc1", "a\tb"},
      {"tabs to the tab stops", {"abc\t\td\r"}, "abc\t\td.sc1", "abc\t\td"},
      {"leading tabs skipped as in redirected input", {"\t\tab\r"}, "ab.sc1", "\t\tab"},
      {"Backspace removes a tab",
       {"a\t\x7f"
        "b\r"},
       "ab.sc1",
       "ab"},
      {"a tab after a Backspace reaches the next tab stop", {"ab\x7f\tc\r"}, "a\tc.sc1", "a\tc"},
      {"Backspace removes the tab after a removal",
       {"a\tx\x7f\x7f"
        "b\r"},
       "ab.sc1",
       "ab"},
      {"Esc clears tabs", {"a\t\tb", "\x1b", "c\r"}, "c.sc1", "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<PtyRun> run = type_reply(c.bursts, c.file);
    const TerminalScreen screen = render_screen(run->output(), "utf-8");
    EXPECT_EQ(screen.lines[0], render_screen(kPrompt + c.shown, "utf-8").lines[0]);
  }
}

TEST_F(TerminalTest, CharactersAndColumnsFollowTheLocale) {
  if (!terminal_emulator_available()) GTEST_SKIP() << kNoTerminalEmulator;
  struct Case {
    const char* name;
    std::string locale;
    std::string encoding;  // the terminal's
    std::vector<std::string> bursts;
    std::string reply;  // the scenery file's base name
    std::string shown;  // after the prompt, in UTF-8
  };
  const Case cases[] = {
      // Double-width characters take two columns; a removal erases both.
      {"wide, Backspace", kUtf8Locale, "utf-8", {"日本\x7fX\r"}, "日X", "日X"},
      {"wide, two removals", kUtf8Locale, "utf-8", {"a日本\b\bb\r"}, "ab", "ab"},
      {"wide, Esc", kUtf8Locale, "utf-8", {"日本a", "\x1b", "b\r"}, "b", "b"},
      {"two-byte character, one column", kUtf8Locale, "utf-8", {"k\u00e9\x7fs\r"}, "ks", "ks"},
      {"Latin-1: one byte a character", kLatin1Locale, "latin-1", {"k\xb0s\r"}, "k\xb0s", "k°s"},
      {"Latin-1: Backspace removes one byte",
       kLatin1Locale,
       "latin-1",
       {"k\xb0\x7fs\r"},
       "ks",
       "ks"},
      {"Latin-1: Esc", kLatin1Locale, "latin-1", {"\xe4\xf6\xfc", "\x1b", "x\r"}, "x", "x"},
      // The C locale knows no character beyond ASCII: each byte is one.
      {"C: each byte a character", "C", "latin-1", {"k\xc3\xa9\x7f\x7fs\r"}, "ks", "ks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.locale == kLatin1Locale && !Latin1Locale::path()) {
      std::cout << "skipped: " << kNoLatin1Locale << "\n";
      continue;
    }
    const std::unique_ptr<PtyRun> run = type_reply(c.bursts, c.reply + ".sc1", in_locale(c.locale));
    const TerminalScreen screen = render_screen(run->output(), c.encoding);
    EXPECT_EQ(screen.lines[0], kPrompt + c.shown);
  }
}

// The screen against the name opened: the prompt's screen lines once the
// keys are typed, and the scenery file the reply names after Enter. Each case
// runs on two terminals, pyte and tmux, whose own rules for wide and
// zero-width characters and for the cursor at the margin differ.
struct ScreenCase {
  const char* name;
  unsigned short columns;
  std::vector<std::string> bursts;  // written 100 ms apart
  std::vector<std::string> lines;   // the screen's first lines then
  std::string reply;                // the base name opened
  bool pyte_shows_it = true;        // pyte drops what follows a zero-width space
};

std::vector<ScreenCase> screen_cases() {
  // At 20 columns the prompt itself takes two screen lines.
  const std::string prompt_first = kPrompt.substr(0, 20);
  const std::string prompt_rest = kPrompt.substr(20);
  return {
      {"a combining accent goes with its letter",
       80,
       {"ab", "e\u0301", "\x7f\x7f", "X"},
       {kPrompt + "aX"},
       "aX"},
      {"a zero-width space goes with the character before it",
       80,
       {"a\u200b", "\x7f", "c"},
       {kPrompt + "c"},
       "c",
       false},
      {"a wide character at the margin goes to the next line",
       40,
       {"abcdefghij", "中"},
       {kPrompt + "abcdefghij", "中"},
       "abcdefghij中"},
      {"a wide character at the margin removed",
       40,
       {"abcdefghij", "中", "\x7f", "X"},
       {kPrompt + "abcdefghijX", ""},
       "abcdefghijX"},
      {"a character in the last column removed",
       30,
       {"ab", "\x7f", "\x7f", "c"},
       {kPrompt + "c", ""},
       "c"},
      {"back across a line start behind a prompt that wraps",
       20,
       {"abcdefghijkl", "\x7f", "\x7f\x7f", "XY"},
       {prompt_first, prompt_rest + "abcdefghiXY", ""},
       "abcdefghiXY"},
  };
}

TEST_F(TerminalTest, ScreenShowsTheReplyTaken) {
  if (!terminal_emulator_available()) GTEST_SKIP() << kNoTerminalEmulator;
  for (const ScreenCase& c : screen_cases()) {
    if (!c.pyte_shows_it) continue;
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start({}, in_locale(kUtf8Locale, {.columns = c.columns}));
    await_prompt(*run);
    send_bursts(*run, c.bursts);
    ASSERT_TRUE(run->still_running_after(milliseconds(200))) << run->output();
    const TerminalScreen screen = render_screen(run->output(), "utf-8", c.columns);
    ASSERT_GE(screen.lines.size(), c.lines.size());
    const std::vector<std::string> lines(
        screen.lines.begin(), screen.lines.begin() + static_cast<std::ptrdiff_t>(c.lines.size()));
    EXPECT_EQ(lines, c.lines);
    run->send("\r");
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->exit_status(), 0);
    EXPECT_EQ(file_names(), std::vector<std::string>{c.reply + ".sc1"});
  }
}

TEST_F(TerminalTest, ScreenShowsTheReplyTakenOnTmux) {
  if (!tmux_available()) GTEST_SKIP() << kNoTmux;
  for (const ScreenCase& c : screen_cases()) {
    SCOPED_TRACE(c.name);
    clear_dir();

    TmuxRun run(TARNWELD_EXECUTABLE, dir(), {.columns = c.columns, .locale = kUtf8Locale});
    ASSERT_TRUE(run.wait_for_screen_text(kPrompt.substr(0, 20)));
    ASSERT_TRUE(run.wait_for_raw_mode());
    send_bursts(run, c.bursts);
    std::vector<std::string> shown;
    EXPECT_TRUE(run.wait_for_lines(c.lines, shown, milliseconds(2000)))
        << ::testing::PrintToString(shown);
    run.send("\r");
    ASSERT_TRUE(run.wait_for_exit()) << ::testing::PrintToString(run.screen());

    EXPECT_EQ(run.exit_status(), 0);
    EXPECT_EQ(file_names(), std::vector<std::string>{c.reply + ".sc1"});
  }
}

// A resize reaches the editor (SIGWINCH), which lays the rest of the line
// out for the new width.
TEST_F(TerminalTest, EditorFollowsTheTerminalsWidth) {
  if (!terminal_emulator_available()) GTEST_SKIP() << kNoTerminalEmulator;
  const std::unique_ptr<PtyRun> run = start({}, in_locale(kUtf8Locale));
  await_prompt(*run);
  run->send("abcdefghij");
  ASSERT_TRUE(run->wait_for_output(kPrompt + "abcdefghij")) << run->output();
  run->resize(40);
  ASSERT_TRUE(run->still_running_after(milliseconds(200))) << run->output();
  // At 40 columns the wide character no longer fits behind the j.
  run->send("中");
  std::this_thread::sleep_for(milliseconds(100));
  run->send("\x7fX");
  ASSERT_TRUE(run->still_running_after(milliseconds(200))) << run->output();
  const TerminalScreen screen = render_screen(run->output(), "utf-8", 40);
  EXPECT_EQ(screen.lines[0], kPrompt + "abcdefghijX");
  EXPECT_EQ(screen.lines[1], "");
  run->send("\r");
  ASSERT_TRUE(run->wait_for_exit()) << run->output();
  EXPECT_EQ(file_names(), std::vector<std::string>{"abcdefghijX.sc1"});
}

// The editor asks the terminal where the prompt stands (a cursor position
// report), so that behind text on the prompt's line (the terminal's echo of
// keys typed ahead, a shell's printf) the screen shows the reply taken, also
// where the reply wraps at the margin and Backspace goes back across it. The
// keys typed ahead stay the reply's start. Without an answer, or with one
// past the editor's wait, the prompt is taken to begin its line and the late
// answer is dropped, never typed.
TEST_F(TerminalTest, EditorStartsWhereThePromptStands) {
  if (!terminal_emulator_available()) GTEST_SKIP() << kNoTerminalEmulator;
  const std::string nine_removals(9, '\x7f');
  struct Case {
    const char* name;
    std::string before;       // the shell's command before the program
    std::string typed_ahead;  // while it runs
    CursorReports reports;
    std::vector<std::string> bursts;  // at the prompt, 100 ms apart
    std::vector<std::string> lines;   // the screen's first lines then
    std::string reply;
  };
  const Case cases[] = {
      // Echoed in columns 0 to 9, the keys put the prompt in 10 to 38: the
      // reply's "a" ends the line and its "bcdefghij" start the next.
      {"keys typed ahead",
       "sleep 0.5",
       "abcdefghij",
       CursorReports::kAnswered,
       {nine_removals, "X"},
       {"abcdefghij" + kPrompt + "a", "X"},
       "aX"},
      {"text before the prompt, the reply across the margin",
       "printf 'Go: '",
       "",
       CursorReports::kAnswered,
       {"abcdefghi", "\x7f\x7f\x7f", "X"},
       {"Go: " + kPrompt + "abcdefX", ""},
       "abcdefX"},
      // The prompt's last character fills the line: the cursor waits at the
      // margin, which the terminal reports as the last column.
      {"a prompt that ends at the margin",
       "printf 'Directory: '",
       "",
       CursorReports::kAnswered,
       {"abc", "\x7f\x7f\x7f", "X"},
       {"Directory: " + kPrompt, "X"},
       "X"},
      // One column short of it: the cursor stands in the last column.
      {"a prompt that ends before the last column",
       "printf 'Folder 1: '",
       "",
       CursorReports::kAnswered,
       {"ab", "\x7f\x7f", "X"},
       {"Folder 1: " + kPrompt + "X", ""},
       "X"},
      {"no answer", "true", "", CursorReports::kNever, {"abc", "\x7f"}, {kPrompt + "ab"}, "ab"},
      {"an answer after the wait, keys before and after it",
       "true",
       "",
       CursorReports::kLate,
       {"ab", std::string(), "c"},
       {kPrompt + "abc"},
       "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    PtyRun run("/bin/sh", dir(), {"-c", c.before + "; exec \"$0\"", TARNWELD_EXECUTABLE},
               in_locale(kUtf8Locale, {.columns = 40, .cursor_reports = c.reports}));
    run.send(c.typed_ahead);
    ASSERT_TRUE(run.wait_for_output(kPrompt)) << run.output();
    ASSERT_TRUE(run.wait_for_raw_mode()) << run.output();
    ASSERT_TRUE(run.wait_for_cursor_queries()) << run.output();
    // A late answer comes while the keys are typed.
    send_bursts(run, c.bursts, c.reports == CursorReports::kLate ? kLateCursorReport : kBurstGap);
    ASSERT_TRUE(run.still_running_after(milliseconds(300))) << run.output();
    const TerminalScreen screen = render_screen(run.output(), "utf-8", 40);
    const std::vector<std::string> lines(
        screen.lines.begin(), screen.lines.begin() + static_cast<std::ptrdiff_t>(c.lines.size()));
    EXPECT_EQ(lines, c.lines);
    run.send("\r");
    ASSERT_TRUE(run.wait_for_exit()) << run.output();

    EXPECT_EQ(run.exit_status(), 0);
    EXPECT_EQ(file_names(), std::vector<std::string>{c.reply + ".sc1"});
  }
}

// A continue with no stop before it (`kill -CONT`, a throttler's SIGSTOP and
// SIGCONT) finds the line still on the screen: however often it comes, the
// prompt and a wrapped reply are there once.
TEST_F(TerminalTest, ContinueWithoutAStopLeavesTheLineOnceOnTheScreen) {
  if (!terminal_emulator_available()) GTEST_SKIP() << kNoTerminalEmulator;
  struct Case {
    const char* name;
    std::vector<int> signals;
  };
  const Case cases[] = {
      {"three continues", {SIGCONT, SIGCONT, SIGCONT}},
      {"stopped and continued twice", {SIGSTOP, SIGCONT, SIGSTOP, SIGCONT}},
  };
  const std::string reply = "abcdefghijklmnopqrstuvwxyz";  // the prompt's line ends at the k
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start({}, in_locale(kUtf8Locale, {.columns = 40}));
    await_prompt(*run);
    run->send(reply);
    ASSERT_TRUE(run->wait_for_output("xyz")) << run->output();
    for (const int signal_number : c.signals) {
      run->signal(signal_number);
      if (signal_number == SIGSTOP) {
        ASSERT_TRUE(run->wait_until_stopped());
      }
      ASSERT_TRUE(run->still_running_after(milliseconds(150)));
    }
    run->send("\x7f");
    ASSERT_TRUE(run->still_running_after(milliseconds(200))) << run->output();
    const TerminalScreen screen = render_screen(run->output(), "utf-8", 40);
    EXPECT_EQ(screen.lines[0], kPrompt + "abcdefghijk");
    EXPECT_EQ(screen.lines[1], "lmnopqrstuvwxy");
    EXPECT_EQ(screen.lines[2], "");
    run->send("\r");
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->exit_status(), 0);
    EXPECT_EQ(file_names(), std::vector<std::string>{"abcdefghijklmnopqrstuvwxy.sc1"});
    expect_settings_restored(*run);
  }
}

// TERM=dumb: a terminal that cannot move its cursor gets no cursor movement
// and no position query. The reply is one line that runs past the margin,
// Backspace is BS, blank, BS, and a redraw after a stop starts a new line.
TEST_F(TerminalTest, DumbTerminalGetsOneLineAndBackspaces) {
  const std::string typed(45, 'a');
  const std::unique_ptr<PtyRun> run =
      start({}, {.environment = {{"TERM", "dumb"}}, .job_control = true, .columns = 40});
  ASSERT_TRUE(run->wait_for_output(kPrompt)) << run->output();
  ASSERT_TRUE(run->wait_for_raw_mode()) << run->output();
  run->send(typed);
  ASSERT_TRUE(run->wait_for_output(typed)) << run->output();
  run->send("\x7f");
  ASSERT_TRUE(run->wait_for_output(kRubOut)) << run->output();
  const std::size_t before = run->output().size();
  run->signal(SIGTSTP);
  ASSERT_TRUE(run->wait_until_stopped()) << run->output();
  run->signal(SIGCONT);
  ASSERT_TRUE(run->wait_for_raw_mode()) << run->output();
  const std::string kept(44, 'a');
  ASSERT_TRUE(run->wait_for_output(through_terminal("\r\n") + kPrompt + kept, before))
      << run->output();
  run->send("\r");
  ASSERT_TRUE(run->wait_for_exit()) << run->output();

  EXPECT_EQ(run->exit_status(), 0);
  EXPECT_EQ(file_names(), std::vector<std::string>{kept + ".sc1"});
  EXPECT_EQ(run->cursor_queries(), 0u);
  EXPECT_EQ(run->output().find('\x1b'), std::string::npos) << run->output();
  EXPECT_EQ(run->output().substr(0, before), kPrompt + typed + kRubOut);
}

TEST_F(TerminalTest, TypeAheadIsKept) {
  // Keys typed while the program is still starting (here: while a shell
  // sleeps before it) wait in the terminal's buffer and make the reply.
  const std::unique_ptr<PtyRun> run = std::make_unique<PtyRun>(
      "/bin/sh", dir(),
      std::vector<std::string>{"-c", "sleep 0.5; exec \"$0\"", TARNWELD_EXECUTABLE});
  run->send("ksea\r");
  ASSERT_TRUE(run->wait_for_exit(milliseconds(5000))) << "the keys were lost: " << run->output();

  EXPECT_EQ(run->exit_status(), 0);
  EXPECT_EQ(file_names(), std::vector<std::string>{"ksea.sc1"});
  // The terminal echoed the keys as they came, and the editor shows the reply.
  EXPECT_NE(run->output().find(kPrompt + "ksea\r\r\n"), std::string::npos) << run->output();
}

// Keys typed ahead that end with Enter make the reply at once, and what
// was typed behind the Enter stays in the terminal's input, the shell's.
TEST_F(TerminalTest, TypeAheadBehindEnterStaysTheShells) {
  const std::unique_ptr<PtyRun> run = std::make_unique<PtyRun>(
      "/bin/sh", dir(),
      std::vector<std::string>{"-c", "sleep 0.5; exec \"$0\"", TARNWELD_EXECUTABLE},
      PtyOptions{.job_control = true});
  run->send("ksea\rls\n");
  ASSERT_TRUE(run->wait_for_exit(milliseconds(5000))) << run->output();

  EXPECT_EQ(run->exit_status(), 0);
  EXPECT_EQ(file_names(), std::vector<std::string>{"ksea.sc1"});
  EXPECT_EQ(run->shell_input(), "ls\n");
}

// A terminal left in non-blocking mode: a read that finds no key yet waits
// for one, at the prompt, inside a key's escape sequence, with the output
// redirected, and at the closing prompt, whose emptying of the keyboard
// buffer still comes first.
TEST_F(TerminalTest, NonBlockingTerminalWaitsForKeys) {
  struct Case {
    const char* name;
    PtyStreams streams;
    std::vector<std::string> bursts;  // written 100 ms apart
    std::string file;                 // the scenery file the reply names
  };
  const Case cases[] = {
      {"a reply typed slowly", PtyStreams::kBoth, {"ks", "ea\r"}, "ksea.sc1"},
      // The rest of the arrow key's sequence comes after a pause: it is
      // still skipped, not taken as typing.
      {"an escape sequence in two reads", PtyStreams::kBoth, {"ab\x1b[", "A", "c\r"}, "abc.sc1"},
      {"the terminal edits the line", PtyStreams::kInputOnly, {"ks", "ea\r"}, "ksea.sc1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start({}, {.streams = c.streams, .nonblocking = true});
    if (c.streams == PtyStreams::kBoth) {
      await_prompt(*run);
    } else {
      ASSERT_TRUE(run->wait_for_redirected_output(kPrompt));
    }
    send_bursts(*run, c.bursts);
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->exit_status(), 0) << run->output();
    EXPECT_EQ(file_names(), std::vector<std::string>{c.file});
    expect_settings_restored(*run);
  }

  SCOPED_TRACE("the closing prompt");
  clear_dir();
  const std::unique_ptr<PtyRun> run = start({"nodir/x"}, {.nonblocking = true});
  ASSERT_TRUE(run->wait_for_output(kClosingText)) << run->output();
  ASSERT_NE(run->current_settings().c_lflag & ICANON, 0u) << "the pause is already over";
  run->send("q\r");  // within the pause: emptied, not the answer
  EXPECT_TRUE(run->still_running_after(milliseconds(1000)))
      << "a key sent before the prompt answered it: " << run->output();
  answer_closing_prompt(*run);
  ASSERT_TRUE(run->wait_for_exit());
  EXPECT_EQ(run->exit_status(), 76);
  expect_settings_restored(*run);
}

// A stop at the prompt, by a signal or by the terminal's suspend key (which
// raw mode turns off, so the editor stops the run itself), gives the
// terminal back; the continue takes raw mode back and redraws the line.
TEST_F(TerminalTest, StopAndContinueAtThePrompt) {
  if (!terminal_emulator_available()) GTEST_SKIP() << kNoTerminalEmulator;
  struct Case {
    const char* name;
    bool by_key;  // Ctrl+Z typed, or SIGTSTP sent
  };
  const Case cases[] = {{"SIGTSTP", false}, {"the suspend key", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<PtyRun> run = start({}, {.job_control = true});
    await_prompt(*run);
    run->send("ab");
    ASSERT_TRUE(run->wait_for_output(kPrompt + "ab"));

    if (c.by_key) {
      run->send("\x1a");
    } else {
      run->signal(SIGTSTP);
    }
    ASSERT_TRUE(run->wait_until_stopped()) << run->output();
    // Stopped, the terminal is as the program found it.
    expect_settings_restored(*run);

    const std::size_t before = run->output().size();
    run->signal(SIGCONT);
    ASSERT_TRUE(run->wait_for_raw_mode()) << "raw mode not taken back";
    // The prompt and the typed text again, from the line's start.
    ASSERT_TRUE(run->wait_for_output("\r" + kPrompt + "ab", before)) << run->output();
    // The editor goes on: typing, removal, and Ctrl+C as a break.
    run->send("cx\x7f\x03");
    answer_closing_prompt(*run);
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->end_signal(), 0);
    EXPECT_EQ(run->exit_status(), 130);
    EXPECT_EQ(occurrences(run->output().substr(before), kPrompt), 1u)
        << "drawn again more than once";
    const TerminalScreen screen = render_screen(run->output(), "utf-8");
    EXPECT_EQ(screen.lines[0], kPrompt + "abc*Break*");
    EXPECT_EQ(screen.lines[1], kClosingText);
    expect_settings_restored(*run);
  }
}

TEST_F(TerminalTest, StopAndContinueAtTheClosingPrompt) {
  const std::unique_ptr<PtyRun> run = start({"nodir/x"}, {.job_control = true});
  ASSERT_TRUE(run->wait_for_output(kClosingText)) << run->output();
  ASSERT_TRUE(run->wait_for_raw_mode());

  run->signal(SIGTSTP);
  ASSERT_TRUE(run->wait_until_stopped()) << run->output();
  expect_settings_restored(*run);

  const std::size_t before = run->output().size();
  run->signal(SIGCONT);
  ASSERT_TRUE(run->wait_for_raw_mode()) << "raw mode not taken back";
  ASSERT_TRUE(run->wait_for_output("\r" + kClosingText, before)) << run->output();
  answer_closing_prompt(*run);
  ASSERT_TRUE(run->wait_for_exit()) << run->output();

  EXPECT_EQ(run->exit_status(), 76);
  EXPECT_EQ(occurrences(run->output().substr(before), kClosingText), 1u)
      << "drawn again more than once";
  expect_settings_restored(*run);
}

// A run in a session of its own (`setsid -w tarnweld`): the terminal is its
// standard input and output, not its controlling terminal, so no process
// group has it in the foreground. The line editor takes it, and gives it
// back however the run ends.
TEST_F(TerminalTest, TerminalThatIsNotTheControllingOne) {
  enum class End { kEnter, kClosingPrompt, kSignal };
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    End end;
    int exit_status;
  };
  const Case cases[] = {
      {"a reply and Enter", {}, End::kEnter, 0},
      {"a failure and the closing prompt", {"nodir/x"}, End::kClosingPrompt, 76},
      {"a break and the closing prompt", {}, End::kClosingPrompt, 130},
      {"a signal that ends the run", {}, End::kSignal, 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start(c.arguments, {.own_session = true});
    if (c.arguments.empty()) {
      await_prompt(*run);
      if (c.end == End::kEnter) run->send("KSEA\r");
      if (c.end == End::kClosingPrompt) run->send("\x03");
      if (c.end == End::kSignal) run->signal(SIGTERM);
    }
    if (c.end == End::kClosingPrompt) answer_closing_prompt(*run);
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->exit_status(), c.exit_status) << run->output();
    expect_settings_unchanged(*run);
  }
}

// A run started as a job in the background of its own controlling terminal
// (`tarnweld &` at an interactive shell) never changes the terminal's modes
// nor empties its input, and ends without the closing prompt. Where SIGTTIN
// and SIGTTOU are ignored (`(trap '' TTOU TTIN; exec tarnweld) &`) its read
// of the terminal fails at once: a device error. Keys typed at the shell stay
// the shell's.
TEST_F(TerminalTest, JobInTheBackgroundLeavesTheTerminalAlone) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exit_status;
    const char* message;
  };
  const Case cases[] = {
      {"the prompt's read fails", {}, 57, "Device I/O error"},
      {"a failure ends without the closing prompt", {"nodir/x"}, 76, "Path not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start(c.arguments, {.job_control = true,
                                                            .background = true,
                                                            .typed_ahead = "ls\n",
                                                            .ignored_signals = {SIGTTIN, SIGTTOU}});
    ASSERT_TRUE(run->wait_for_exit()) << "still waiting: " << run->output();

    EXPECT_EQ(run->exit_status(), c.exit_status) << run->output();
    EXPECT_NE(run->output().find(std::string(c.message) + " in line"), std::string::npos)
        << run->output();
    EXPECT_EQ(run->output().find(kClosingText), std::string::npos) << run->output();
    EXPECT_EQ(run->shell_input(), "ls\n");
    expect_settings_unchanged(*run);
  }
}

// A job in the background whose changes of the terminal would stop it is
// stopped before raw mode, its terminal untouched; brought to the
// foreground it takes the terminal, redraws the prompt, and gives the
// terminal back at its end. With SIGTTOU ignored, the read is what stops it.
TEST_F(TerminalTest, JobInTheBackgroundWaitsForTheForeground) {
  struct Case {
    const char* name;
    std::vector<int> ignored;
  };
  const Case cases[] = {{"stopped by SIGTTOU", {}},
                        {"SIGTTOU ignored: stopped by SIGTTIN", {SIGTTOU}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run =
        start({}, {.job_control = true, .background = true, .ignored_signals = c.ignored});
    ASSERT_TRUE(run->wait_for_output(kPrompt)) << run->output();
    ASSERT_TRUE(run->wait_until_stopped()) << run->output();
    expect_settings_unchanged(*run);

    const std::size_t before = run->output().size();
    run->bring_to_foreground();
    ASSERT_TRUE(run->wait_for_raw_mode()) << run->output();
    ASSERT_TRUE(run->wait_for_output("\r" + kPrompt, before)) << run->output();
    run->send("ksea\r");
    ASSERT_TRUE(run->wait_for_exit()) << run->output();

    EXPECT_EQ(run->exit_status(), 0) << run->output();
    EXPECT_EQ(file_names(), std::vector<std::string>{"ksea.sc1"});
    expect_settings_unchanged(*run);
  }
}

// A terminal left in non-blocking mode that another process reads too (a
// second reader opened on the same device): a key the wait reported may be
// gone when the editor reads, which is no end of the input. The editor waits
// again, and takes the keys the other reader leaves.
TEST_F(TerminalTest, KeyTakenByAnotherReaderIsWaitedFor) {
  constexpr int kKeys = 40;
  const std::unique_ptr<PtyRun> run = start({}, {.nonblocking = true});
  await_prompt(*run);
  // The other reader: counts the bytes it takes, and tells them when it ends.
  int counted[2];
  ASSERT_EQ(::pipe(counted), 0);
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    const int fd = ::open(run->terminal_name().c_str(), O_RDONLY | O_NOCTTY);
    int taken = 0;
    char c;
    while (fd >= 0 && ::read(fd, &c, 1) == 1) {
      ++taken;
      (void)!::write(counted[1], &taken, sizeof taken);
    }
    ::_exit(0);
  }
  ::close(counted[1]);
  std::this_thread::sleep_for(milliseconds(200));  // the reader waits in its read
  for (int i = 0; i < kKeys; ++i) {
    run->send("x");
    std::this_thread::sleep_for(milliseconds(10));
  }
  const bool running = run->still_running_after(milliseconds(300));
  ::kill(reader, SIGKILL);
  ::waitpid(reader, nullptr, 0);
  int taken = 0;
  for (int n; ::read(counted[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) taken = n;
  ::close(counted[0]);
  ASSERT_TRUE(running) << "the input was taken as ended: " << run->output();
  if (taken == 0) GTEST_SKIP() << "the other reader took no key here: nothing was taken away";

  run->send("ksea\r");
  ASSERT_TRUE(run->wait_for_exit()) << run->output();
  EXPECT_EQ(run->exit_status(), 0) << run->output();
  EXPECT_EQ(file_names(),
            std::vector<std::string>{std::string(static_cast<std::size_t>(kKeys - taken), 'x') +
                                     "ksea.sc1"});
}

// A job started in the background never changes the terminal's modes, also
// not for the moment before its first read stops it or fails: the terminal is
// watched while the job runs, and every change of its modes the job asks for
// is traced (strace).
TEST_F(TerminalTest, JobInTheBackgroundNeverChangesTheModes) {
  struct Case {
    const char* name;
    std::vector<int> ignored;
    bool stops;  // at its first read; else the read fails
  };
  const Case cases[] = {
      {"stopped by its read", {}, true},
      {"SIGTTOU ignored: stopped by its read", {SIGTTOU}, true},
      {"SIGTTIN and SIGTTOU ignored: its read fails", {SIGTTIN, SIGTTOU}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start({}, {.job_control = true,
                                                   .background = true,
                                                   .typed_ahead = "ls\n",
                                                   .ignored_signals = c.ignored});
    // Looked at every few milliseconds until the job stops or ends.
    bool ended = false;
    for (;;) {
      const termios now = run->current_settings();
      ASSERT_EQ(now.c_lflag, run->initial_settings().c_lflag) << run->output();
      ASSERT_EQ(now.c_iflag, run->initial_settings().c_iflag) << run->output();
      if (run->wait_until_stopped(milliseconds(1))) break;
      if (!run->still_running_after(milliseconds(1))) {
        ended = true;
        break;
      }
    }
    EXPECT_EQ(ended, !c.stops) << run->output();
    expect_settings_unchanged(*run);
    if (c.stops) {
      run->signal(SIGKILL);
      ASSERT_TRUE(run->wait_for_exit());
    }
    EXPECT_EQ(run->shell_input(), "ls\n");
  }

  SCOPED_TRACE("traced");
  const ToolResult probe = run_program_in("/usr/bin/strace", dir(), {"-o", "/dev/null", "true"});
  if (probe.exit_status != 0) GTEST_SKIP() << "no strace that can trace a child here";
  clear_dir();
  const std::filesystem::path trace = dir().parent_path() / (dir().filename().string() + ".ioctl");
  const std::unique_ptr<PtyRun> run =
      std::make_unique<PtyRun>("/usr/bin/strace", dir(),
                               std::vector<std::string>{"-f", "-qq", "-e", "trace=ioctl", "-o",
                                                        trace.string(), TARNWELD_EXECUTABLE},
                               PtyOptions{.environment = {untraceable_checks_off()},
                                          .job_control = true,
                                          .background = true,
                                          .typed_ahead = "ls\n",
                                          .ignored_signals = {SIGTTIN, SIGTTOU}});
  ASSERT_TRUE(run->wait_for_exit()) << run->output();
  EXPECT_EQ(run->exit_status(), 57) << run->output();
  std::ifstream in(trace);
  std::vector<std::string> changes;
  for (std::string line; std::getline(in, line);) {
    // tcsetattr and tcflush; tcgetattr (TCGETS) only looks.
    if (line.find("TCSETS") != std::string::npos || line.find("TCFLSH") != std::string::npos ||
        line.find("SNDCTRL_TMR_") != std::string::npos) {
      changes.push_back(line);
    }
  }
  std::filesystem::remove(trace);
  EXPECT_EQ(changes, std::vector<std::string>{});
  EXPECT_EQ(run->shell_input(), "ls\n");
}

// A run put in the background at its closing prompt, SIGTTOU ignored (where
// the system would let it empty the terminal's input): the keys typed at the
// shell then stay the shell's.
TEST_F(TerminalTest, RunPutInTheBackgroundAtTheClosingPromptLeavesTheShellsKeys) {
  const std::unique_ptr<PtyRun> run =
      start({"nodir/x"}, {.job_control = true, .ignored_signals = {SIGTTOU, SIGTTIN}});
  ASSERT_TRUE(run->wait_for_output(kClosingText)) << run->output();
  run->send_to_background();
  run->send("ls\n");
  ASSERT_TRUE(run->wait_for_output(through_terminal("ls\n"))) << run->output();
  ASSERT_NE(run->current_settings().c_lflag & ICANON, 0u) << "the pause is already over";
  ASSERT_TRUE(run->wait_for_exit()) << run->output();

  EXPECT_EQ(run->exit_status(), 76) << run->output();
  EXPECT_EQ(run->shell_input(), "ls\n");
  expect_settings_unchanged(*run);
}

TEST_F(TerminalTest, EverySignalThatEndsTheRunGivesBackTheTerminal) {
  const int signals[] = {SIGHUP,  SIGINT,    SIGQUIT,  SIGTERM,      SIGALRM, SIGUSR1,
                         SIGUSR2, SIGVTALRM, SIGPROF,  SIGXCPU,      SIGIO,   SIGPWR,
                         SIGSYS,  SIGABRT,   SIGRTMIN, SIGRTMIN + 3, SIGRTMAX};
  for (const bool at_closing_prompt : {false, true}) {
    for (const int signal_number : signals) {
      SCOPED_TRACE(std::string(at_closing_prompt ? "at the closing prompt: " : "at the prompt: ") +
                   "signal " + std::to_string(signal_number));
      clear_dir();

      const std::unique_ptr<PtyRun> run = start(
          at_closing_prompt ? std::vector<std::string>{"nodir/x"} : std::vector<std::string>{},
          {.limits = {{RLIMIT_CORE, 0}}});
      ASSERT_TRUE(run->wait_for_output(at_closing_prompt ? kClosingText : kPrompt))
          << run->output();
      ASSERT_TRUE(run->wait_for_raw_mode());
      run->signal(signal_number);
      ASSERT_TRUE(run->wait_for_exit()) << run->output();

      EXPECT_EQ(run->end_signal(), signal_number);
      expect_settings_restored(*run);
    }
  }
}

}  // namespace
}  // namespace tarnweld::support
