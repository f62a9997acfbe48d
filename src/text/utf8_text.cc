/*
 * Converts between a code point and its UTF-8 bytes with shifts and masks. Both directions use one
 * layout: a lead byte whose high bits tell the length, then bytes of six bits each, highest first.
 * Writing checks nothing; reading returns a default result, length 0, on refusal.
 */
#include "text/utf8_text.h"

namespace tarnweld {
namespace {

constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kLastCode = 0x10FFFF;
constexpr char32_t kFirstFourByte = 0x10000;

}  // namespace

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < kFirstFourByte) {
    // U+20AC gives E2 82 AC.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

Utf8Character first_utf8_character(std::string_view bytes) {
  if (bytes.empty()) return {};
  // Plain char may be signed, which would make bytes from 0x80 up negative in the comparisons
  // below.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {lead, 1};
  // The sequence's length and the smallest code point it may carry: a
  // smaller one has a shorter form.
  std::size_t length = 0;
  char32_t smallest = 0;
  char32_t code = 0;
  // C0 and C1 could only start overlong forms of codes below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    smallest = 0x80;
    code = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    smallest = 0x800;
    code = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    smallest = kFirstFourByte;
    code = lead & 0x07U;
  } else {
    return {};
  }
  // Keeps the loop's index inside the view.
  if (bytes.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0U) != 0x80U) return {};
    code = (code << 6) | (next & 0x3FU);
  }
  // E0 80 80 gets here as 0, and F4 90 80 80 as 0x110000.
  if (code < smallest || code > kLastCode) return {};
  if (code >= kSurrogateFirst && code <= kSurrogateLast) return {};
  return {code, length};
}

}  // namespace tarnweld
