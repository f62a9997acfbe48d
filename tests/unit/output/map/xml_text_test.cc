// Texts for the map's XML from bytes of any kind.
#include "output/map/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnweld {
namespace {

TEST(XmlText, MarkupCharactersAreReferences) {
  std::string out = "<t>";
  append_xml_escaped(out, "<script>a & b \"c\" 'd'</script> café");
  EXPECT_EQ(out, "<t>&lt;script&gt;a &amp; b &quot;c&quot; &apos;d&apos;&lt;/script&gt; café");
}

TEST(XmlText, TitleIsItsCodePage437Glyphs) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"Seattle-Tacoma Intl KSEA", "Seattle-Tacoma Intl KSEA"},
      {"Caf\x82 \xF8", "Café °"},                    // bytes above 0x7F: their glyphs
      {"<script>&", "&lt;script&gt;&amp;"},          // markup stays text
      {std::string("a\0\x01\x1B\x7F", 5), "a ☺←⌂"},  // control bytes' glyphs, 0x00 a blank
      {"\xC3\xA9", "├⌐"},                            // UTF-8 is no code page 437
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_xml_text(c.bytes), c.text) << c.bytes;
  }
}

TEST(XmlText, FileNameIsItsUtf8WithEveryOtherByteReplaced) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"ASCII", "KSEA.sc1", "KSEA.sc1"},
      {"UTF-8 of each length", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9B\xA9.sc1", "é€🛩.sc1"},
      {"markup", "a&b<c>.sc1", "a&amp;b&lt;c&gt;.sc1"},
      {"a Latin-1 byte",
       "K\xE9"
       "A.sc1",
       "K\uFFFDA.sc1"},
      {"a sequence cut short, each byte replaced",
       "\xE2\x82"
       "A",
       "\uFFFD\uFFFDA"},
      {"a continuation byte alone", "\x80", "\uFFFD"},
      {"an overlong form", "\xC0\xAF", "\uFFFD\uFFFD"},
      {"an overlong form of three bytes", "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
      {"a surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"the last code point", "\xF4\x8F\xBF\xBF", "\U0010FFFF"},
      {"control bytes as a terminal shows a title", "a\x01\x1B\x7F", "a☺←⌂"},
      {"a control character of UTF-8", "\xC2\x9B", "\uFFFD"},  // U+009B, a CSI
      {"the first character after those", "\xC2\xA0", "\u00A0"},
      {"a character XML does not take", "\xEF\xBF\xBE\xEF\xBF\xBF", "\uFFFD\uFFFD"},
      {"the last character before those", "\xEF\xBF\xBD", "\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_name_xml_text(c.bytes), c.text) << c.name;
  }
}

}  // namespace
}  // namespace tarnweld
