#include "run/command_tail.h"

#include "text/text_ops.h"

namespace tarnweld {

std::vector<std::string> split_command_tail(std::string_view tail, int limit) {
  const auto first = tail.find_first_not_of(' ');
  tail = first == std::string_view::npos ? std::string_view{} : tail.substr(first);
  tail = tail.substr(0, tail.find_first_of(std::string_view("\r\0", 2)));
  const Text text = upper_case(tail);

  std::vector<std::string> words;
  bool in_word = false;
  for (const char c : text) {
    if (c != ' ' && c != '\t') {
      if (!in_word) {
        if (static_cast<int>(words.size()) == limit) break;
        words.emplace_back();
        in_word = true;
      }
      words.back() += c;
    } else {
      in_word = false;
    }
  }
  return words;
}

}  // namespace tarnweld
