// The console: the standard output for everything the run shows, the
// standard input for the prompt's reply.
#pragma once

#include <cstddef>
#include <string>

#include "platform/files.h"

namespace tarnweld {

// The most characters of a reply line that are taken.
inline constexpr std::size_t kReplyLimit = 255;

struct Console {
  int input_fd = 0;
  bool input_is_terminal = false;
  bool output_is_terminal = false;
  OutputFile out;  // the standard output, buffered
};

// The console of this process, and the process set up for the run: a write
// beyond a file-size limit fails with EFBIG (reported as a full disk) rather
// than ending the process, and so does a write to a closed pipe.
[[nodiscard]] Console open_console();

// Reads one line from the standard input into `line`: at most kReplyLimit
// characters are kept, the rest of the line is read and dropped, and a
// carriage return right before the line feed is dropped. Gives false when the
// input ends before the line's line feed; `line` then holds what was read.
[[nodiscard]] bool read_input_line(Console& console, std::string& line);

}  // namespace tarnweld
