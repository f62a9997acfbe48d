#include <string_view>
#include <utility>

#include "platform/command_line.h"

// The C runtime's rules, written here rather than asked of the system so
// that each word's place in the tail is known: the base name is taken from
// the tail's own text, and the words that are options are cut out of it.

namespace tarnweld {
namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<RuntimeWord> runtime_words(std::wstring_view tail) {
  std::vector<RuntimeWord> words;
  std::size_t i = 0;
  for (;;) {
    while (i < tail.size() && is_blank(tail[i])) ++i;
    if (i == tail.size()) return words;
    RuntimeWord word;
    word.place.begin = i;
    bool quoted = false;
    while (i < tail.size() && (quoted || !is_blank(tail[i]))) {
      std::size_t slashes = 0;
      while (i < tail.size() && tail[i] == L'\\') {
        ++slashes;
        ++i;
      }
      if (i < tail.size() && tail[i] == L'"') {
        word.text.append(slashes / 2, L'\\');
        if (slashes % 2 == 1) {
          word.text += L'"';  // an escaped quote
        } else if (quoted && i + 1 < tail.size() && tail[i + 1] == L'"') {
          word.text += L'"';  // two quotes in a quoted part: one kept
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        word.text.append(slashes, L'\\');
        if (slashes == 0) word.text += tail[i++];
      }
    }
    word.place.end = i;
    words.push_back(std::move(word));
  }
}

}  // namespace tarnweld
