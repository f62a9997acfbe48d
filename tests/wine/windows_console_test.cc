// The Windows build's console driven for real: tarnweld.exe under Wine on a
// pseudo-terminal, typed at as a user would. Wine's console host draws the
// screen itself (its own cursor movements and erasures in place of the
// program's "\b \b"), so what the program showed is read as screen lines
// through a small terminal model, not as bytes.
//
// Wine's console host reads a lone Esc byte from the terminal as the start
// of an Alt key and waits for the byte behind it; the Esc key reaches the
// program only as two Esc bytes, which is how these tests type it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/key_bursts.h"
#include "support/pty_run.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

using std::chrono::milliseconds;

const std::string kPrompt = "Scenery to decode (no .SC1 !)";
const std::string kClosingText = "Hit any key to return to system";
const std::string kEsc = "\x1b\x1b";
// Wine takes a few seconds to start a program on a busy machine.
constexpr milliseconds kStartTimeout{60'000};
// Keys are sent this long after the prompt shows, when the line editor has
// put the console into raw mode: a Ctrl+C before that is no break.
constexpr milliseconds kSettle{700};

// The lines a terminal shows once `bytes` were written to it: printable
// characters (a UTF-8 sequence is one cell) overwrite the cell under the
// cursor, CR, LF and BS move it, and of the control sequences Wine's console
// host writes, cursor moves (CSI A, B, C, D, H) and erasure to the line's end
// (CSI K) act; cursor visibility (CSI ? 25 h/l) and colours (CSI m) show
// nothing. Any other sequence is reported in `unknown`. Trailing blanks are
// dropped.
std::vector<std::string> screen_lines(const std::string& bytes, std::string& unknown) {
  std::vector<std::vector<std::string>> rows(1);
  std::size_t row = 0;
  std::size_t col = 0;
  const auto at_row = [&]() -> std::vector<std::string>& {
    if (rows.size() <= row) rows.resize(row + 1);
    return rows[row];
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      if (end == bytes.size()) break;
      const std::string params = bytes.substr(i + 2, end - i - 2);
      const char final_byte = bytes[end];
      const std::size_t n = params.empty() ? 1 : std::strtoul(params.c_str(), nullptr, 10);
      if (final_byte == 'D') {
        col = col > n ? col - n : 0;
      } else if (final_byte == 'C') {
        col += n;
      } else if (final_byte == 'A') {
        row = row > n ? row - n : 0;
      } else if (final_byte == 'B') {
        row += n;
      } else if (final_byte == 'H') {
        const std::size_t semicolon = params.find(';');
        row = params.empty() ? 0 : std::strtoul(params.c_str(), nullptr, 10) - 1;
        col = semicolon == std::string::npos
                  ? 0
                  : std::strtoul(params.c_str() + semicolon + 1, nullptr, 10) - 1;
      } else if (final_byte == 'K' && params.empty()) {
        if (at_row().size() > col) at_row().resize(col);
      } else if (!((final_byte == 'h' || final_byte == 'l') && params == "?25") &&
                 final_byte != 'm') {
        unknown += "ESC[" + params + final_byte + " ";
      }
      i = end;
    } else if (c == '\n') {
      ++row;
    } else if (c == '\r') {
      col = 0;
    } else if (c == '\b') {
      if (col > 0) --col;
    } else if ((c & 0xC0) == 0x80) {
      if (col > 0 && at_row().size() >= col) at_row()[col - 1] += static_cast<char>(c);
    } else if (c >= 0x20) {
      std::vector<std::string>& line = at_row();
      if (line.size() <= col) line.resize(col + 1, " ");
      line[col++] = std::string(1, static_cast<char>(c));
    } else if (c != 0x07) {
      unknown += "control " + std::to_string(c) + " ";
    }
  }
  std::vector<std::string> lines;
  for (const std::vector<std::string>& cells : rows) {
    std::string line;
    for (const std::string& cell : cells) line += cell;
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

class WindowsConsoleTest : public ToolRunTest {
 protected:
  WindowsConsoleTest() : ToolRunTest(TARNWELD_WINE_RUNNER) {}

  void SetUp() override {
    const char* exe = std::getenv("TARNWELD_WINDOWS_EXE");
    if (exe == nullptr || *exe == '\0') {
      GTEST_SKIP() << "TARNWELD_WINDOWS_EXE names no Windows build to run under Wine";
    }
  }

  // Starts the run at a terminal whose character set is UTF-8, as Wine
  // takes it from the locale.
  [[nodiscard]] std::unique_ptr<PtyRun> start(const std::vector<std::string>& arguments) const {
    return std::make_unique<PtyRun>(TARNWELD_WINE_RUNNER, dir(), arguments,
                                    PtyOptions{.environment = {{"LC_ALL", "C.UTF-8"}}});
  }

  static void await_prompt(PtyRun& run) {
    ASSERT_TRUE(run.wait_for_output(kPrompt, 0, kStartTimeout)) << run.output();
    std::this_thread::sleep_for(kSettle);
  }

  // Answers the closing prompt with `key` once it shows. A key sent within
  // its pause is dropped with the keyboard buffer, so the key is sent again
  // while the program still waits.
  static void answer_closing_prompt(PtyRun& run, const std::string& key = "x") {
    ASSERT_TRUE(run.wait_for_output(kClosingText, 0, kStartTimeout)) << run.output();
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::this_thread::sleep_for(kSettle);
      run.send(key);
      if (!run.still_running_after(milliseconds(1500))) return;
    }
    FAIL() << "the closing prompt took no key: " << run.output();
  }

  // The screen lines the run showed, checked to hold no sequence the model
  // does not know.
  static std::vector<std::string> shown(const PtyRun& run) {
    std::string unknown;
    std::vector<std::string> lines = screen_lines(run.output(), unknown);
    EXPECT_EQ(unknown, "") << "sequences the terminal model does not know";
    return lines;
  }
};

TEST_F(WindowsConsoleTest, LineEditorEditsTheReply) {
  struct Case {
    const char* name;
    std::vector<std::string> bursts;  // written 300 ms apart
    std::string base_name;
  };
  const Case cases[] = {
      {"typed and ended with Enter", {"abc\r"}, "abc"},
      {"Backspace removes the last character", {"abx\bc\r"}, "abc"},
      {"Delete removes the last character", {"abx\x7f", "c\r"}, "abc"},
      {"removals past the start", {"a\b\b\x7f", "abc\r"}, "abc"},
      {"Esc clears the line", {"xyz", kEsc, "abc\r"}, "abc"},
      {"Backspace removes a character beyond the Basic Multilingual Plane whole",
       {"ab\xf0\x9f\x98\x80", "\b", "c\r"},
       "abc"},
      // The prompt and 51 characters fill the 80 columns: the line editor
      // goes back to the first screen line by cursor movement.
      {"Backspace back across the line's start",
       {std::string(51, 'a') + "xy", "\b", "\b", "\b", "z\r"},
       std::string(50, 'a') + "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start({});
    await_prompt(*run);
    send_bursts(*run, c.bursts, milliseconds(300));  // Wine's console takes longer
    ASSERT_TRUE(run->wait_for_exit(kStartTimeout)) << run->output();

    EXPECT_EQ(run->exit_status(), 0);
    // The reply names the scenery file, which the run creates empty.
    EXPECT_EQ(file_names(), std::vector<std::string>{c.base_name + ".sc1"});
    const std::vector<std::string> lines = shown(*run);
    ASSERT_GE(lines.size(), 2u) << run->output();
    EXPECT_EQ(lines[0], kPrompt + c.base_name);
    // The first screen line follows (a long name spreads it over two).
    const std::string first = "List of navaids from " + c.base_name + ".sc1 (";
    EXPECT_EQ(lines[1].substr(0, first.size()), first);
  }
}

// Names are their characters on the console: typed at the prompt or given on
// the command line, an e acute opens the file named with it (in UTF-8 on the
// POSIX side), and the screen shows it as typed, the command line's name
// upper-cased a to z only. The title shows its code page 437 glyphs, as on
// Linux.
TEST_F(WindowsConsoleTest, NamesAndTheTitleAreShownAsTheirCharacters) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string typed;       // at the prompt; none: no prompt
    std::string disk_name;   // the scenery file on the disk
    std::string shown_name;  // on screen line 1
  };
  const Case cases[] = {
      {"typed at the prompt", {}, "Caf\xc3\xa9\r", "Caf\xc3\xa9.sc1", "Caf\xc3\xa9.sc1"},
      {"on the command line", {"Caf\xc3\xa9"}, "", "Caf\xc3\xa9.sc1", "CAF\xc3\xa9.sc1"},
      {"typed, beyond the code page",
       {},
       "\xce\xa9\xe4\xb8\xad\r",
       "\xce\xa9\xe4\xb8\xad.sc1",
       "\xce\xa9\xe4\xb8\xad.sc1"},
      // Characters beyond the Basic Multilingual Plane reach the reader as
      // UTF-16 surrogate pairs, two units each: each pair is one character
      // of the name, two in a row as two. Wine's console keeps a cell for
      // each unit and shows a half of a pair as U+FFFD: two cells a
      // character.
      {"typed, beyond the Basic Multilingual Plane",
       {},
       "A\xf0\x9f\x98\x80\xf0\x9f\x8c\x8dZ\r",
       "A\xf0\x9f\x98\x80\xf0\x9f\x8c\x8dZ.sc1",
       "A\ufffd\ufffd\ufffd\ufffdZ.sc1"},
      // A C1 control (U+009B, C2 9B) reaches the console as the code page
      // 437 glyphs of its bytes. (A C0 control is no Windows file name: 64
      // before any screen line.)
      {"a C1 control on the command line",
       {"Q\xc2\x9bR"},
       "",
       "Q\xc2\x9bR.sc1",
       "Q\u252c\u00a2R.sc1"},
  };
  // The title's bytes 0x01, 0x82 and 0xF8: a smiling face, an e acute and a
  // degree sign in code page 437.
  const std::string title = "T\x01\x82\xf8";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    const std::string scenery = scenery_bytes({.title = title});
    keep_file(c.disk_name, scenery);

    const std::unique_ptr<PtyRun> run = start(c.arguments);
    if (!c.typed.empty()) {
      await_prompt(*run);
      run->send(c.typed);
    }
    ASSERT_TRUE(run->wait_for_exit(kStartTimeout)) << run->output();

    EXPECT_EQ(run->exit_status(), 0);
    EXPECT_EQ(file_names(), std::vector<std::string>{c.disk_name}) << "no other file was made";
    const std::vector<std::string> lines = shown(*run);
    const std::size_t first = c.typed.empty() ? 0 : 1;  // behind the prompt's line
    ASSERT_GE(lines.size(), first + 2) << run->output();
    EXPECT_EQ(lines[first], "List of navaids from " + c.shown_name + " ( " +
                                std::to_string(scenery.size()) + " Bytes)");
    EXPECT_EQ(lines[first + 1], ">>> T\u263a\u00e9\u00b0");
  }
}

TEST_F(WindowsConsoleTest, CtrlCAtThePromptIsABreak) {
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
    run->send(c.typed);
    std::this_thread::sleep_for(milliseconds(300));
    run->send("\x03");
    answer_closing_prompt(*run);
    ASSERT_TRUE(run->wait_for_exit(kStartTimeout)) << run->output();

    EXPECT_EQ(run->exit_status(), 130);
    // "*Break*" right behind the typed text, then the closing prompt.
    const std::vector<std::string> lines = shown(*run);
    ASSERT_GE(lines.size(), 2u) << run->output();
    EXPECT_EQ(lines[0], kPrompt + c.typed + "*Break*");
    EXPECT_EQ(lines[1], kClosingText);
    EXPECT_EQ(file_names(), std::vector<std::string>{}) << "no file is open at the prompt";
  }
}

// A break outside the prompt ends the run with 130 wherever it finds it, as
// SIGINT ends the Linux build, never with the status of a normal end. The
// run is stopped the moment the terminal shows `shown`, the break (SIGINT,
// which Wine turns into the console's Ctrl+C event, as it does for the
// terminal's Ctrl+C) is sent, and the run continued: the break then meets it
// at that point of the run. The closing prompt's moment is its pause, before
// raw mode makes Ctrl+C a key.
TEST_F(WindowsConsoleTest, ABreakAtAnyMomentEndsTheRunWith130) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string shown;
  };
  const Case cases[] = {
      // The table and the map of many records keep the run going long enough
      // behind the screen lines for the break's handler to be started.
      {"while the screen lines are written", {"KSEA", "--csv", "--map"}, "List of navaids"},
      {"before the closing prompt reads", {"nodir/x"}, kClosingText},
  };
  // Records enough that the run is still at them when it is continued.
  std::string section;
  for (int i = 0; i < 1400; ++i) {
    section += radio_beacon_record({.range = static_cast<std::uint16_t>(i)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery_bytes({.title = "BREAK", .section = section}));

    const std::unique_ptr<PtyRun> run = start(c.arguments);
    ASSERT_TRUE(run->wait_for_output(c.shown, 0, kStartTimeout)) << run->output();
    run->signal(SIGSTOP);
    ASSERT_TRUE(run->wait_until_stopped()) << run->output();
    run->signal(SIGINT);
    run->signal(SIGCONT);
    ASSERT_TRUE(run->wait_for_exit(kStartTimeout)) << run->output();

    EXPECT_EQ(run->exit_status(), 130) << run->output();
    EXPECT_EQ(run->end_signal(), 0) << "the run ended itself";
    if (c.shown != kClosingText) {
      EXPECT_EQ(run->output().find(kClosingText), std::string::npos) << "no closing prompt";
    }
  }
}

// With the output redirected and the keyboard as input, the console's own
// line input takes the reply (its editing and echo stay on the console), so
// the redirected output gets what the Linux build writes there: the prompt
// and the reply taken, with CR LF, as for redirected input; never the
// editing's keys. Ctrl+C is a break there as at the prompt: "*Break*"
// behind the prompt, 130, no closing prompt.
TEST_F(WindowsConsoleTest, KeyboardWithTheOutputRedirected) {
  // A path of 255 bytes that names a short file.
  const std::string full = longest_reply_path();
  ASSERT_EQ(full.size(), 255u);
  struct Case {
    const char* name;
    std::string keys;
    int exit_status;
    std::string shown;  // the start of the redirected output
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"the console edits the line",
       "kseb\x7f"
       "a\r",
       0,
       kPrompt + "ksea\r\nList of navaids from ksea.sc1",
       {"ksea.sc1"}},
      {"a reply of 255 bytes is kept", full + "\r", 0, kPrompt + full + "\r\n", {"abc.sc1"}},
      {"the 256th byte is dropped", full + "d\r", 0, kPrompt + full + "\r\n", {"abc.sc1"}},
      // The unfinished line never reaches the run.
      {"Ctrl+C is a break", "ab\x03", 130, kPrompt + "*Break*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    PtyRun run(
        TARNWELD_WINE_RUNNER, dir(), {},
        PtyOptions{.streams = PtyStreams::kInputOnly, .environment = {{"LC_ALL", "C.UTF-8"}}});
    ASSERT_TRUE(run.wait_for_redirected_output(kPrompt, kStartTimeout)) << run.output();
    std::this_thread::sleep_for(kSettle);
    run.send_slowly(c.keys, milliseconds(20));
    ASSERT_TRUE(run.wait_for_exit(kStartTimeout)) << run.output();

    EXPECT_EQ(run.exit_status(), c.exit_status);
    const std::string log = run.redirected_output();
    EXPECT_EQ(log.substr(0, c.shown.size()), c.shown);
    if (c.exit_status != 0) {
      EXPECT_EQ(log, c.shown) << "nothing behind the break";
    }
    EXPECT_EQ(file_names(), c.files);
  }
}

TEST_F(WindowsConsoleTest, ClosingPromptFollowsAFailure) {
  struct Case {
    const char* name;
    std::string key;  // the key that answers the closing prompt
  };
  // Ctrl+C there is a key as any other: the run ends with the failure's status.
  const Case cases[] = {{"answered with a letter", "x"}, {"answered with Ctrl+C", "\x03"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const std::unique_ptr<PtyRun> run = start({"nodir/x"});
    answer_closing_prompt(*run, c.key);
    ASSERT_TRUE(run->wait_for_exit(kStartTimeout)) << run->output();

    EXPECT_EQ(run->exit_status(), 76);
    std::vector<std::string> lines = shown(*run);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    ASSERT_GE(lines.size(), 2u) << run->output();
    EXPECT_EQ(lines.back(), kClosingText);
    const std::string& report = lines[lines.size() - 3];
    EXPECT_TRUE(IsFailureReport("\r\n" + report + "\r\n", "Path not found")) << run->output();
  }
}

}  // namespace
}  // namespace tarnweld::support
