// The command line of this process, as the system hands it over.
#pragma once

#include <span>
#include <string>

namespace tarnweld {

// The command tail of this process: the text behind the program's name on
// its command line, in the bytes its file names are made of. On POSIX the
// arguments `argv` gives, joined with single blanks; on Windows the command
// line itself, `argc` and `argv` unused.
[[nodiscard]] std::string process_command_tail(int argc, char** argv);

// The command tail of a system that hands over separate arguments: the
// arguments joined with single blanks. Example: {"abc", "def"} gives
// "abc def".
[[nodiscard]] std::string command_tail(std::span<const char* const> arguments);

}  // namespace tarnweld
