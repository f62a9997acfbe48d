#include "text/short_text.h"

#include "text/run_error.h"

namespace tarnweld {

void ShortText::assign(std::string_view text) {
  if (text.size() > kShortTextCapacity) raise_error(kIllegalFunctionCall);
  for (std::size_t i = 0; i < text.size(); ++i) bytes_[i] = text[i];
  size_ = static_cast<std::uint8_t>(text.size());
}

ShortText& ShortText::operator+=(std::string_view text) {
  if (size_ + text.size() > kShortTextCapacity) raise_error(kIllegalFunctionCall);
  for (std::size_t i = 0; i < text.size(); ++i) bytes_[size_ + i] = text[i];
  size_ = static_cast<std::uint8_t>(size_ + text.size());
  return *this;
}

}  // namespace tarnweld
