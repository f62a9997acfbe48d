// The answers to a command line that asks for no run: the help, the version
// and a usage error. They are written to the standard output (the help, the
// version) and the standard error (a usage error) alone: no file is opened,
// created or changed, no console is opened and no prompt shown.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "run/options.h"

namespace tarnweld {

// The exit status after a usage error.
inline constexpr int kUsageExitStatus = 2;

// The usage line, the help's first line and a usage error's second, without
// its line end: each option of kOptions in brackets, then the name.
// "Usage: tarnweld [--csv] [--map] [--help] [--version] [--] [name]"
[[nodiscard]] std::string usage_line();

// The help text, lines ended with "\n": the usage line, what the tool reads
// and writes and what it refuses, a line for each option of kOptions (with
// the system's own help words beside the help's, when there are any), the
// exit statuses in one line, and `manual_line`, where the manual is
// (system_manual_line()).
[[nodiscard]] std::string help_text(std::span<const std::string_view> system_help_words,
                                    std::string_view manual_line);

// The report of a usage error: a line naming the option as typed, and the
// usage line. Example for "-x": "tarnweld: unknown option '-x'\n" and the
// usage line.
[[nodiscard]] std::string usage_error_text(std::string_view unknown);

// Writes the answer to `options`, whose action is not kRun, and gives the
// exit status: 0 after the help or the version, kUsageExitStatus after a
// usage error. When the help or the version cannot be written, that is said
// on the standard error and the exit status is the refusal's error number
// (61 at a full disk).
[[nodiscard]] int answer_options(const CommandOptions& options,
                                 std::span<const std::string_view> system_help_words = {});

}  // namespace tarnweld
