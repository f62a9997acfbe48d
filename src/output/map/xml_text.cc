#include "output/map/xml_text.h"

#include <cstdint>

#include "text/code_page_437.h"
#include "text/utf8_text.h"

namespace tarnweld {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_control_byte(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

bool is_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of `bytes` and its
// code point, or 0: an ASCII byte, or a lead byte and its continuation
// bytes making no overlong form, surrogate or code point beyond U+10FFFF.
std::size_t utf8_sequence(std::string_view bytes, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length;
  char32_t low;  // the least code point of that length
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    low = 0x80;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = 0x800;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = 0x10000;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(byte(i))) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Whether XML takes the character as text that is no control.
bool is_xml_text(char32_t code) {
  return !(code >= 0x80 && code <= 0x9F) && code != 0xFFFE && code != 0xFFFF;
}

void append_escaped_code(std::string& out, char32_t code) {
  switch (code) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    case '\'':
      out += "&apos;";
      return;
    default:
      append_utf8(out, code);
  }
}

}  // namespace

void append_xml_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
      case '<':
      case '>':
      case '"':
      case '\'':
        append_escaped_code(out, static_cast<char32_t>(c));
        break;
      default:
        out += c;
    }
  }
}

std::string cp437_xml_text(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    append_escaped_code(out, cp437_code_point(static_cast<std::uint8_t>(c)));
  }
  return out;
}

std::string file_name_xml_text(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (is_control_byte(byte)) {
      append_utf8(out, cp437_code_point(byte));
      ++i;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = utf8_sequence(bytes.substr(i), code);
    if (length == 0) {
      append_utf8(out, kReplacement);
      ++i;
      continue;
    }
    append_escaped_code(out, is_xml_text(code) ? code : kReplacement);
    i += length;
  }
  return out;
}

}  // namespace tarnweld
