// The standard output and the standard error written outside a run: the
// help and version texts and the report of a usage error, for which no
// console is opened, so that the terminal's settings and the console's code
// page stay untouched.
#pragma once

#include <string>
#include <string_view>

namespace tarnweld {

enum class StandardStream { kOutput, kError };

// Writes `text`, whose lines end with "\n", to the stream at once, its line
// ends as the system's text has them ("\r\n" on Windows). Gives 0, or the
// run-time error number of the system's refusal: `tarnweld --help >
// /dev/full` gives 61, "Disk full". A closed pipe is such a refusal (75),
// not the end of the process.
[[nodiscard]] int write_standard_text(StandardStream stream, std::string_view text);

// A name or a word of the command line as the stream shows it: where the
// stream is a terminal, as terminal_name_text (console.h) shows it in the
// user's character set, so that no byte of it reaches the terminal as a
// control; elsewhere its bytes unchanged. Example on a terminal in a UTF-8
// locale: "-\x1B[31m" gives "-←[31m".
[[nodiscard]] std::string standard_name_text(StandardStream stream, std::string_view bytes);

}  // namespace tarnweld
