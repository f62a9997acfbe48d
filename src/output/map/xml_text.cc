#include "output/map/xml_text.h"

#include <cstdint>

#include "text/code_page_437.h"
#include "text/utf8_text.h"

namespace tarnweld {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_control_byte(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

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

std::u32string file_name_characters(std::string_view bytes) {
  std::u32string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (is_control_byte(byte)) {
      out += cp437_code_point(byte);
      ++i;
      continue;
    }
    const Utf8Character character = first_utf8_character(bytes.substr(i));
    if (character.length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    const char32_t code = character.code;
    out += is_xml_text(code) && !is_format_character(code) ? code : kReplacement;
    i += character.length;
  }
  return out;
}

void append_xml_characters(std::string& out, std::u32string_view characters) {
  for (const char32_t code : characters) append_escaped_code(out, code);
}

std::string file_name_xml_text(std::string_view bytes) {
  std::string out;
  append_xml_characters(out, file_name_characters(bytes));
  return out;
}

}  // namespace tarnweld
