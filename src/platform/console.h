// The console: the standard output for everything the run shows, the
// standard input for the prompt's reply.
//
// On a terminal the reply is typed into a line editor of our own
// (line_editor.h, which keeps the screen and the reply in step): typed
// characters are echoed (a byte that starts no character by its glyph, as
// terminal_name_text shows it), Backspace removes the last one, Esc clears the
// line, Enter ends it, and Ctrl+C is a break. Characters and the columns
// they take follow the user's locale. The terminal is asked where the prompt
// stands on its line (keys typed ahead may stand before it); TERM=dumb
// keeps the reply on one line without cursor movement. At most 255 bytes are taken; further
// keys ring the bell. The terminal's settings are restored on every way out
// and before a stop, and the editor's come back, with the line redrawn, when
// the run is continued. A job in the terminal's background leaves its
// settings and its keys alone. With the output redirected, the terminal's own line
// editing takes the reply (Ctrl+C still a break). From redirected input the
// reply is one line of the input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "text/code_page_437.h"

namespace tarnweld {

struct Console {
  NativeHandle input = kNoHandle;   // the standard input
  NativeHandle output = kNoHandle;  // the standard output
  bool input_is_terminal = false;
  bool output_is_terminal = false;
  bool input_begun = false;  // a reply was read from the standard input
  OutputFile out;            // the standard output, buffered
};

// The console of this process, and the process set up for the run: a write
// beyond a file-size limit fails with EFBIG (reported as a full disk) rather
// than ending the process, and so does a write to a closed pipe.
[[nodiscard]] Console open_console();

// What the run shows from here on (its screen lines, a report, the closing
// prompt) goes to the standard error, which is the screen from then on: for
// a run whose standard output is one of its own outputs.
void show_on_standard_error(Console& console);

// What the run shows from here on goes nowhere, and no closing prompt is
// shown: for a run whose standard output and standard error are both its
// own outputs.
void show_nowhere(Console& console);

// Hands the system what is still buffered for the console, after
// everything was written.
void close_console(Console& console);

// How a reply line ended.
enum class LineEnd { kEnter, kBreak, kEndOfInput };

// Reads one line of the reply into `line`: from redirected input, at most
// kReplyLimit (line_editor.h) bytes of the line are kept (the rest is read and dropped), a
// byte-order mark (EF BB BF) at the input's very start is dropped, and a
// carriage return right before the line feed is dropped, and so from the
// terminal's own line editing; through the line editor (reply_is_edited),
// whose echo goes to the standard output, and which writes the line end
// itself after Enter. `prompt` is the text shown before the reply, from the
// start of its line: the editor redraws it after a stop, and tab stops count
// from it. kEndOfInput: the input ended before the line did; `line` then
// holds what was read. Error 57 when a read of the keyboard fails (a job in
// the terminal's background that may not read it).
[[nodiscard]] LineEnd read_reply_line(Console& console, std::string& line,
                                      std::string_view prompt = {});

// Whether the reply is typed into the line editor, which echoes it; else the
// caller shows the reply and its line end, as it does for redirected input.
[[nodiscard]] bool reply_is_edited(const Console& console);

// Whether a failure ends with the closing prompt: standard input and output
// both the terminal, and the run no job in the terminal's background, whose
// keys belong to the foreground.
[[nodiscard]] bool shows_closing_prompt(const Console& console);

// The closing prompt after a failure on the console: a line end, "Hit any
// key to return to system", a short pause, the keyboard buffer emptied, one
// key awaited without echo, a line end.
void closing_prompt(Console& console);

// Bytes of code page 437 as the console shows them: on a terminal, each
// byte's glyph (control bytes included, 0x00 a blank) in the terminal's
// character set, `?` for a glyph it lacks, so that no byte of a file can
// reach the terminal as a control sequence; elsewhere the bytes unchanged.
[[nodiscard]] std::string console_text(const Console& console, std::string_view bytes);

// Text as it goes to the console, and the screen columns it takes there.
struct ShownText {
  std::string bytes;
  std::size_t columns = 0;
};

// A name or a reply as a terminal shows it, in the user's character set: a
// character printable there as it is; each byte of a control character (a
// byte 0x00-0x1F or 0x7F; in UTF-8 also U+0080-U+009F) and each byte that
// starts no character as its code page 437 glyph in the terminal's character
// set, one column each, as console_text shows it: no byte of a name reaches
// the terminal as a control. For any stream that is a terminal (the standard
// error too). Example in a UTF-8 locale: "Caf\xC3\xA9\x1B[m\x9B" gives
// "Café←[m¢" in 8 columns.
[[nodiscard]] ShownText terminal_name_text(std::string_view bytes);

// A name or a reply as the standard output takes it: on a terminal as
// terminal_name_text shows it, elsewhere its bytes unchanged, one column a
// byte.
[[nodiscard]] ShownText console_name_text(const Console& console, std::string_view bytes);

}  // namespace tarnweld
