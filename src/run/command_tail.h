// The command tail: the text behind the program's name on its command line,
// split into words.
//
// The spaces at the tail's start are skipped, the text is cut at the first
// carriage return or zero byte and upper-cased (a to z only), and then split
// at spaces and tabs; every other byte, commas and quotes included, belongs
// to a word. At most `limit` words are taken; the rest of the text is not
// looked at. Example: "  abc  def" gives "ABC", "DEF".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnweld {

// The limit the run splits its command tail with.
inline constexpr int kCommandWordLimit = 10;

// The words of the tail. Precondition: limit >= 1.
[[nodiscard]] std::vector<std::string> split_command_tail(std::string_view tail, int limit);

}  // namespace tarnweld
