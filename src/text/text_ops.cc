#include "text/text_ops.h"

#include "errors/run_error.h"

namespace tarnweld {

Text upper_case(std::string_view text) {
  Text result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return result;
}

Text concat(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > kTextLimit) raise_error(kIllegalFunctionCall);
  Text result;
  result.reserve(a.size() + b.size());
  result.append(a);
  result.append(b);
  return result;
}

}  // namespace tarnweld
