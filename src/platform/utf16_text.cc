#include "platform/utf16_text.h"

#include "text/utf8_text.h"

namespace tarnweld {
namespace {

constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;

bool is_high_surrogate(char32_t unit) {
  return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}
bool is_low_surrogate(char32_t unit) {
  return unit >= kLowSurrogateFirst && unit <= kSurrogateLast;
}

}  // namespace

void append_utf16(std::u16string& out, char32_t code) {
  if (code < kFirstSupplementary) {
    out += static_cast<char16_t>(code);
    return;
  }
  const char32_t offset = code - kFirstSupplementary;
  out += static_cast<char16_t>(kHighSurrogateFirst + (offset >> 10));
  out += static_cast<char16_t>(kLowSurrogateFirst + (offset & 0x3FFU));
}

std::optional<std::u16string> utf16_from_utf8(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  while (!bytes.empty()) {
    const Utf8Character c = first_utf8_character(bytes);
    if (c.length == 0) return std::nullopt;
    append_utf16(units, c.code);
    bytes.remove_prefix(c.length);
  }
  return units;
}

std::string utf8_from_utf16(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (is_high_surrogate(unit) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
      const char32_t low = units[++i];
      append_utf8(bytes, kFirstSupplementary + ((unit - kHighSurrogateFirst) << 10) +
                             (low - kLowSurrogateFirst));
    } else {
      append_utf8(bytes, unit);  // an unpaired surrogate too, as its code point's bytes
    }
  }
  return bytes;
}

}  // namespace tarnweld
