// A strict reader of XML 1.0 documents without a document type, for the fuzz
// targets: it says whether a text is a well-formed document and gives each
// element's name, depth, attribute names and character data, references
// resolved. It knows nothing of the program and shares no code with it, so
// that a fault of the program's escaping is not repeated here.
//
// Taken: an XML declaration, comments, processing instructions, CDATA
// sections, the five predefined entities and character references. Refused:
// bytes that are no UTF-8, characters XML does not take, a "<" or a bare "&"
// in text or in an attribute value, "]]>" in text, an undeclared entity, a
// second attribute of one name, tags that do not nest, anything but
// comments, processing instructions and white space around the one root
// element, and a document type declaration. Names are taken in ASCII only.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

struct XmlElement {
  std::string name;
  std::size_t depth = 0;  // 0 for the root element
  std::vector<std::string> attributes;
  std::string text;  // its own character data, not its children's
};

struct XmlDocument {
  std::vector<XmlElement> elements;  // in document order
  std::string error;                 // empty when the text is well-formed
};

namespace xml_detail {

inline bool is_xml_char(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The UTF-8 sequence at the start of `s`: its code point and length, or a
// length of 0 for no shortest-form sequence of a Unicode scalar value.
inline std::size_t decode_utf8(std::string_view s, char32_t& code) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t length = 0;
  char32_t least = 0;
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  if ((b0 & 0xE0U) == 0xC0U) {
    length = 2;
    least = 0x80;
    code = b0 & 0x1FU;
  } else if ((b0 & 0xF0U) == 0xE0U) {
    length = 3;
    least = 0x800;
    code = b0 & 0x0FU;
  } else if ((b0 & 0xF8U) == 0xF0U) {
    length = 4;
    least = 0x10000;
    code = b0 & 0x07U;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[k]);
    if ((b & 0xC0U) != 0x80U) return 0;
    code = (code << 6) | (b & 0x3FU);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

inline void put_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  XmlDocument read() {
    if (starts("<?xml") && s_.size() > 5 && is_space(s_[5])) {
      if (!skip_past("?>", "an XML declaration without its end")) return done();
    }
    if (!misc()) return done();
    if (!starts("<")) {
      fail("no root element");
      return done();
    }
    if (!element()) return done();
    if (!misc()) return done();
    if (i_ != s_.size()) fail("more than one root element, or text behind it");
    return done();
  }

 private:
  static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool is_name_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
  }
  static bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  }

  XmlDocument done() {
    doc_.error = error_;
    return std::move(doc_);
  }
  bool fail(const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(i_);
    return false;
  }
  bool starts(std::string_view prefix) const { return s_.substr(i_).starts_with(prefix); }

  // One character, checked; appended to `out` when given.
  bool character(std::string* out) {
    char32_t c = 0;
    const std::size_t length = decode_utf8(s_.substr(i_), c);
    if (length == 0) return fail("bytes that are no UTF-8");
    if (!is_xml_char(c)) return fail("a character XML does not take");
    if (out != nullptr) out->append(s_.substr(i_, length));
    i_ += length;
    return true;
  }

  // Checks every character up to `end` and steps past it.
  bool skip_past(std::string_view end, const char* unended) {
    const std::size_t at = s_.find(end, i_);
    if (at == std::string_view::npos) return fail(unended);
    while (i_ < at) {
      if (!character(nullptr)) return false;
    }
    i_ += end.size();
    return true;
  }

  bool name(std::string& out) {
    if (i_ >= s_.size() || !is_name_start(s_[i_])) return fail("no name");
    const std::size_t from = i_;
    while (i_ < s_.size() && is_name_char(s_[i_])) ++i_;
    out.assign(s_.substr(from, i_ - from));
    return true;
  }

  bool spaces() {
    const std::size_t from = i_;
    while (i_ < s_.size() && is_space(s_[i_])) ++i_;
    return i_ > from;
  }

  // A reference behind "&", resolved into `out`.
  bool reference(std::string& out) {
    ++i_;
    const std::size_t semicolon = s_.find(';', i_);
    if (semicolon == std::string_view::npos || semicolon - i_ > 10) {
      return fail("an & that begins no reference");
    }
    const std::string_view ref = s_.substr(i_, semicolon - i_);
    i_ = semicolon + 1;
    constexpr std::pair<std::string_view, char> kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, replacement] : kEntities) {
      if (ref == entity) {
        out += replacement;
        return true;
      }
    }
    if (ref.size() < 2 || ref[0] != '#') return fail("an entity no declaration names");
    const bool hex = ref[1] == 'x';
    const std::string_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty()) return fail("a character reference without digits");
    char32_t code = 0;
    for (const char d : digits) {
      int value = -1;
      if (d >= '0' && d <= '9') value = d - '0';
      if (hex && d >= 'a' && d <= 'f') value = d - 'a' + 10;
      if (hex && d >= 'A' && d <= 'F') value = d - 'A' + 10;
      if (value < 0) return fail("a character reference with a stray digit");
      code = code * (hex ? 16U : 10U) + static_cast<char32_t>(value);
      if (code > 0x10FFFF) return fail("a character reference beyond Unicode");
    }
    if (!is_xml_char(code)) return fail("a reference to a character XML does not take");
    put_utf8(out, code);
    return true;
  }

  bool comment() {
    i_ += 4;
    const std::size_t end = s_.find("--", i_);
    if (end == std::string_view::npos || !s_.substr(end).starts_with("-->")) {
      return fail("a comment holding -- or without its end");
    }
    return skip_past("-->", "a comment without its end");
  }

  bool processing_instruction() {
    i_ += 2;
    std::string target;
    if (!name(target)) return false;
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
      return fail("an XML declaration that is not at the start");
    }
    return skip_past("?>", "a processing instruction without its end");
  }

  // Comments, processing instructions and white space.
  bool misc() {
    for (;;) {
      spaces();
      if (starts("<!--")) {
        if (!comment()) return false;
      } else if (starts("<?")) {
        if (!processing_instruction()) return false;
      } else if (starts("<!")) {
        return fail("a declaration this reader does not take");
      } else {
        return true;
      }
    }
  }

  // A start tag; true and `empty` when it closes itself.
  bool start_tag(XmlElement& element, bool& empty) {
    ++i_;
    if (!name(element.name)) return false;
    std::set<std::string> seen;
    for (;;) {
      const bool spaced = spaces();
      if (starts("/>")) {
        i_ += 2;
        empty = true;
        return true;
      }
      if (starts(">")) {
        ++i_;
        empty = false;
        return true;
      }
      if (!spaced) return fail("an attribute not behind white space");
      std::string attribute;
      if (!name(attribute)) return false;
      if (!seen.insert(attribute).second) return fail("a second attribute " + attribute);
      spaces();
      if (!starts("=")) return fail("an attribute without =");
      ++i_;
      spaces();
      if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) {
        return fail("an attribute value without quotes");
      }
      const char quote = s_[i_++];
      std::string value;
      for (;;) {
        if (i_ >= s_.size()) return fail("an attribute value without its end");
        if (s_[i_] == quote) break;
        if (s_[i_] == '<') return fail("a < in an attribute value");
        if (s_[i_] == '&') {
          if (!reference(value)) return false;
        } else if (!character(&value)) {
          return false;
        }
      }
      ++i_;
      element.attributes.push_back(attribute);
    }
  }

  // The root element and everything in it.
  bool element() {
    std::vector<std::size_t> open;  // indexes into doc_.elements
    for (;;) {
      if (starts("</")) {
        i_ += 2;
        std::string closing;
        if (!name(closing)) return false;
        spaces();
        if (!starts(">")) return fail("an end tag without >");
        ++i_;
        if (open.empty() || doc_.elements[open.back()].name != closing) {
          return fail("an end tag </" + closing + "> that closes no open element");
        }
        open.pop_back();
        if (open.empty()) return true;
      } else if (starts("<!--")) {
        if (open.empty()) return fail("a comment where the root element belongs");
        if (!comment()) return false;
      } else if (starts("<![CDATA[")) {
        if (open.empty()) return fail("a CDATA section outside the root element");
        i_ += 9;
        const std::size_t end = s_.find("]]>", i_);
        if (end == std::string_view::npos) return fail("a CDATA section without its end");
        std::string& text = doc_.elements[open.back()].text;
        while (i_ < end) {
          if (!character(&text)) return false;
        }
        i_ += 3;
      } else if (starts("<?")) {
        if (!processing_instruction()) return false;
      } else if (starts("<!")) {
        return fail("a declaration inside an element");
      } else if (starts("<")) {
        XmlElement element;
        element.depth = open.size();
        bool empty = false;
        if (!start_tag(element, empty)) return false;
        doc_.elements.push_back(std::move(element));
        if (empty && open.empty()) return true;
        if (!empty) open.push_back(doc_.elements.size() - 1);
      } else if (open.empty()) {
        return fail("text where the root element belongs");
      } else if (i_ >= s_.size()) {
        return fail("the end of the text inside <" + doc_.elements[open.back()].name + ">");
      } else if (starts("]]>")) {
        return fail("]]> in text");
      } else if (s_[i_] == '&') {
        if (!reference(doc_.elements[open.back()].text)) return false;
      } else if (!character(&doc_.elements[open.back()].text)) {
        return false;
      }
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::string error_;
  XmlDocument doc_;
};

}  // namespace xml_detail

// The document in `text`, or the first reason it is not well-formed.
inline XmlDocument read_xml(std::string_view text) { return xml_detail::Reader(text).read(); }

}  // namespace fuzz
