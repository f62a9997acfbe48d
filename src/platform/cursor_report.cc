#include "platform/cursor_report.h"

#include <algorithm>

namespace tarnweld {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of a run of digits from `at`, and its value, or nothing when no
// digit stands there (or there are too many to be a position).
std::optional<std::size_t> number_at(std::string_view bytes, std::size_t& at) {
  constexpr std::size_t kMostDigits = 5;
  const std::size_t from = at;
  std::size_t value = 0;
  while (at < bytes.size() && is_digit(bytes[at]) && at - from < kMostDigits) {
    value = value * 10 + static_cast<std::size_t>(bytes[at] - '0');
    ++at;
  }
  if (at == from || (at < bytes.size() && is_digit(bytes[at]))) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::size_t> take_cursor_report(std::string& keys) {
  for (std::size_t start = keys.find("\x1b["); start != std::string::npos;
       start = keys.find("\x1b[", start + 1)) {
    std::size_t at = start + 2;
    if (!number_at(keys, at) || at >= keys.size() || keys[at] != ';') continue;
    ++at;
    const std::optional<std::size_t> column = number_at(keys, at);
    if (!column || at >= keys.size() || keys[at] != 'R') continue;
    keys.erase(start, at + 1 - start);
    return column;
  }
  return std::nullopt;
}

std::size_t prompt_start_column(std::size_t behind, std::size_t prompt_columns,
                                std::size_t columns) {
  if (columns == 0) return 0;
  behind = std::min(behind, columns);
  return (behind + columns - prompt_columns % columns) % columns;
}

}  // namespace tarnweld
