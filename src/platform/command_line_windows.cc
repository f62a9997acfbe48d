#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "platform/utf16_text.h"

// On Windows the command line is one text, read in UTF-16 as the system
// keeps it, and handed on in UTF-8, the form names take inside the run: the
// listing and the planner file get the bytes a POSIX system would give for
// the same name, and the file service turns them back into UTF-16.

namespace tarnweld {
namespace {

// The text behind the program's name, which is quoted or ends at the first
// blank or tab.
std::u16string_view behind_program_name(std::u16string_view line) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == u'"') {
    const std::size_t close = line.find(u'"', 1);
    i = close == std::u16string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != u' ' && line[i] != u'\t') ++i;
  }
  return line.substr(i);
}

// The process's command line as UTF-16 units (wchar_t is the unit on
// Windows, of the same size as char16_t).
std::u16string command_line_units() {
  const std::wstring_view line = ::GetCommandLineW();
  return std::u16string(line.begin(), line.end());
}

}  // namespace

std::string process_command_tail(int, char**) {
  return utf8_from_utf16(behind_program_name(command_line_units()));
}

}  // namespace tarnweld
