// Text between UTF-8 and UTF-16: bytes that are no UTF-8 refused, and UTF-16
// surrogates paired and unpaired.
#include "platform/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnweld {
namespace {

TEST(Utf16TextTest, Utf8BecomesUtf16) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string units;
  };
  const Case cases[] = {
      {"a name with an e acute", "Caf\xc3\xa9", u"Caf\u00e9"},
      {"a character beyond U+FFFF as a surrogate pair", "a\xf0\x9f\x98\x80", u"a\xd83d\xde00"},
      {"the last code point", "\xf4\x8f\xbf\xbf", u"\xdbff\xdfff"},
      {"nothing", "", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf16_from_utf8(c.bytes), c.units);
  }
}

TEST(Utf16TextTest, BytesThatAreNoUtf8HaveNoUtf16) {
  const std::string cases[] = {
      "caf\xe9",        // Latin-1
      "KSEA\xc3",       // cut short at the end
      "a\xed\xa0\x80",  // a surrogate's bytes
      "\xc0\xafx.sc1",  // an over-long slash
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(utf16_from_utf8(bytes), std::nullopt);
  }
}

TEST(Utf16TextTest, Utf16BecomesUtf8) {
  struct Case {
    const char* name;
    std::u16string units;
    std::string bytes;
    bool is_utf8;  // whether the bytes read back as the units
  };
  const Case cases[] = {
      {"a name with an e acute", u"Caf\u00e9", "Caf\xc3\xa9", true},
      {"the last unit of each UTF-8 length", u"\x7f\x07ff\xffff", "\x7f\xdf\xbf\xef\xbf\xbf", true},
      {"a surrogate pair", u"\xd83d\xde00", "\xf0\x9f\x98\x80", true},
      {"a high surrogate at the end", u"a\xd800", "a\xed\xa0\x80", false},
      {"a high surrogate before another character", u"\xdbffz", "\xed\xaf\xbfz", false},
      {"a low surrogate alone", u"\xdc00", "\xed\xb0\x80", false},
      {"a pair in the wrong order", u"\xde00\xd83d", "\xed\xb8\x80\xed\xa0\xbd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = utf8_from_utf16(c.units);
    EXPECT_EQ(bytes, c.bytes);
    // An unpaired surrogate's bytes must never read as a character, or a
    // name holding one would open a file of another name.
    EXPECT_EQ(utf16_from_utf8(bytes).has_value(), c.is_utf8);
    if (c.is_utf8) {
      EXPECT_EQ(utf16_from_utf8(bytes), c.units);
    }
  }
}

}  // namespace
}  // namespace tarnweld
