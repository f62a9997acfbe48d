#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string_view>

#include "platform/command_line.h"

// On Windows the command line is one text, read in UTF-16 as the system
// keeps it, and handed on in the ANSI code page, which the file API reads
// names in. Its words are split from it as the C runtime splits them.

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

// `text` in the ANSI code page. A character the code page lacks becomes '?',
// never a look-alike: '?' is no valid character of a Windows file name, so a
// name holding one is refused with "Bad file name" at its first opening
// rather than opening a file of another name.
std::string ansi_text(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const bool utf8 = ::GetACP() == CP_UTF8;  // every character has its form there
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* const unmapped = utf8 ? nullptr : "?";
  const int size =
      ::WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, unmapped, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, flags, text.data(), length, out.data(), size, unmapped, nullptr);
  return out;
}

}  // namespace

CommandLine process_command_line(int, char**) {
  const std::wstring_view tail = behind_program_name(::GetCommandLineW());
  CommandLine line;
  line.tail = ansi_text(tail);
  // A place in the tail's bytes is the length of the text before it in the
  // code page: a word begins and ends at a blank, a quote or the tail's end,
  // never inside a character.
  const auto bytes_before = [&](std::size_t units) {
    return ansi_text(tail.substr(0, units)).size();
  };
  for (const RuntimeWord& word : runtime_words(tail)) {
    line.words.push_back(ansi_text(word.text));
    line.places.push_back({bytes_before(word.place.begin), bytes_before(word.place.end)});
  }
  return line;
}

std::string_view system_help_word() { return "/?"; }

}  // namespace tarnweld
