// The standard output and the standard error written outside a run: the
// help and version texts and the report of a usage error, for which no
// console is opened, so that the terminal's settings and the console's code
// page stay untouched.
#pragma once

#include <string_view>

namespace tarnweld {

enum class StandardStream { kOutput, kError };

// Writes `text`, whose lines end with "\n", to the stream at once, its line
// ends as the system's text has them ("\r\n" on Windows). Gives 0, or the
// run-time error number of the system's refusal: `tarnweld --help >
// /dev/full` gives 61, "Disk full". A closed pipe is such a refusal (75),
// not the end of the process.
[[nodiscard]] int write_standard_text(StandardStream stream, std::string_view text);

}  // namespace tarnweld
