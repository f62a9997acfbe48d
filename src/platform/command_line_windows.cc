#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "platform/utf16_text.h"

// On Windows the command line is one text, read in UTF-16 as the system
// keeps it, split into words as command_line_words says, and each word
// handed on in UTF-8, the form names take inside the run: the listing and
// the planner file get the bytes a POSIX system would give for the same
// name, and the file service turns them back into UTF-16.

namespace tarnweld {
namespace {

// The manual's file in the Windows package, beside tarnweld.exe.
constexpr std::string_view kManualFile = "tarnweld-manual.txt";

constexpr std::string_view kHelpWords[] = {"/?", "/h", "/help"};

}  // namespace

std::vector<std::string> process_command_words(int, char**) {
  std::vector<std::string> words;
  for (const std::wstring& word : command_line_words(::GetCommandLineW())) {
    // wchar_t is the UTF-16 unit on Windows.
    words.push_back(utf8_from_utf16(std::u16string(word.begin(), word.end())));
  }
  return words;
}

std::span<const std::string_view> system_help_words() { return kHelpWords; }

std::string_view system_manual_line() {
  static const std::string line =
      "The manual: " + std::string(kManualFile) + ", beside tarnweld.exe";
  return line;
}

}  // namespace tarnweld
