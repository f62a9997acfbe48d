#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "platform/utf16_text.h"

// On Windows the command line is one text, read in UTF-16 as the system
// keeps it, and handed on in UTF-8, the form names take inside the run: the
// listing and the planner file get the bytes a POSIX system would give for
// the same name, and the file service turns them back into UTF-16. Its words
// are split from it as the C runtime splits them.

namespace tarnweld {
namespace {

// The text behind the program's name, which is quoted or ends at the first
// blank or tab.
std::wstring_view behind_program_name(std::wstring_view line) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == L'"') {
    const std::size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != L' ' && line[i] != L'\t') ++i;
  }
  return line.substr(i);
}

// `text` in UTF-8 (wchar_t is the UTF-16 unit on Windows).
std::string utf8_text(std::wstring_view text) {
  return utf8_from_utf16(std::u16string(text.begin(), text.end()));
}

}  // namespace

CommandLine process_command_line(int, char**) {
  const std::wstring_view tail = behind_program_name(::GetCommandLineW());
  CommandLine line;
  line.tail = utf8_text(tail);
  // A place in the tail's bytes is the length of the text before it in
  // UTF-8: a word begins and ends at a blank, a quote or the tail's end,
  // never inside a character.
  const auto bytes_before = [&](std::size_t units) {
    return utf8_text(tail.substr(0, units)).size();
  };
  for (const RuntimeWord& word : runtime_words(tail)) {
    line.words.push_back(utf8_text(word.text));
    line.places.push_back({bytes_before(word.place.begin), bytes_before(word.place.end)});
  }
  return line;
}

std::string_view system_help_word() { return "/?"; }

}  // namespace tarnweld
