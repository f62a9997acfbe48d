#include <string_view>
#include <utility>

#include "platform/command_line.h"

// The Windows rules, written here rather than asked of the system so that
// they are one rule on every Windows version and can be tested anywhere:
// the C runtime of each compiler cuts the program's name by its own rule,
// and the system's CommandLineToArgvW is not in every Windows program's
// libraries.

namespace tarnweld {
namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> command_line_words(std::wstring_view line) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == L'"') {
    const std::size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !is_blank(line[i])) ++i;
  }
  return runtime_words(line.substr(i));
}

std::vector<std::wstring> runtime_words(std::wstring_view tail) {
  std::vector<std::wstring> words;
  std::size_t i = 0;
  for (;;) {
    while (i < tail.size() && is_blank(tail[i])) ++i;
    if (i == tail.size()) return words;
    std::wstring word;
    bool quoted = false;
    while (i < tail.size() && (quoted || !is_blank(tail[i]))) {
      std::size_t slashes = 0;
      while (i < tail.size() && tail[i] == L'\\') {
        ++slashes;
        ++i;
      }
      if (i < tail.size() && tail[i] == L'"') {
        word.append(slashes / 2, L'\\');
        if (slashes % 2 == 1) {
          word += L'"';  // an escaped quote
        } else if (quoted && i + 1 < tail.size() && tail[i + 1] == L'"') {
          word += L'"';  // two quotes in a quoted part: one kept
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        word.append(slashes, L'\\');
        if (slashes == 0) word += tail[i++];
      }
    }
    words.push_back(std::move(word));
  }
}

}  // namespace tarnweld
