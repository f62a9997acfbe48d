// Texts and the small operations the run builds its texts with.
//
// A text is a string of 0 to 32,767 bytes, written as it is held: no code
// page is applied. A blank is the byte 0x20 and nothing else (no tab, no NUL).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnweld {

using Text = std::string;

inline constexpr std::size_t kTextLimit = 32767;
inline constexpr char kBlank = ' ';

// The text without its leading blanks. Example: " 12" gives "12".
[[nodiscard]] constexpr std::string_view trim_leading(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == kBlank) ++first;
  return text.substr(first);
}

// The text without its trailing blanks.
[[nodiscard]] constexpr std::string_view trim_trailing(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == kBlank) --end;
  return text.substr(0, end);
}

// The text without leading and trailing blanks; blanks only give "".
[[nodiscard]] constexpr std::string_view trim_blanks(std::string_view text) {
  // A number text's one blank in front and none behind, cut with no loop:
  // the planner texts of every record are such texts.
  if (text.size() >= 2 && text[0] == kBlank && text[1] != kBlank && text.back() != kBlank) {
    return text.substr(1);
  }
  return trim_leading(trim_trailing(text));
}

// a to z become A to Z; every other byte, those above 0x7F included, stays.
[[nodiscard]] Text upper_case(std::string_view text);

// a followed by b. Error 5 when the result would exceed kTextLimit bytes.
[[nodiscard]] Text concat(std::string_view a, std::string_view b);

}  // namespace tarnweld
