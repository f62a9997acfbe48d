#include "run/base_name.h"

#include "errors/run_error.h"
#include "platform/file_names.h"

namespace tarnweld {
namespace {

constexpr std::string_view kWordEdges = " \t\r\n";

}  // namespace

std::string command_line_base_name(std::string_view word) {
  const std::size_t first = word.find_first_not_of(kWordEdges);
  if (first == std::string_view::npos) raise_error(kBadFileName);
  word = word.substr(first, word.find_last_not_of(kWordEdges) - first + 1);
  check_base_name(word);
  return upper_case(word);
}

void check_base_name(std::string_view base_name) {
  if (base_name.size() > kLongestBaseName) raise_error(kBadFileName);
  if (base_name.size() >= kScenerySuffix.size() &&
      same_name_ignoring_case(base_name.substr(base_name.size() - kScenerySuffix.size()),
                              kScenerySuffix)) {
    raise_error(kBadFileName);
  }
}

}  // namespace tarnweld
