// Text between UTF-8 and UTF-16: strict UTF-8 at the edges of each sequence
// length, and UTF-16 surrogates paired and unpaired.
#include "platform/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tarnweld {
namespace {

TEST(Utf16TextTest, FirstUtf8CharacterIsReadStrictly) {
  struct Case {
    const char* name;
    std::string bytes;
    char32_t code;  // for a whole character
    std::size_t length;
  };
  const Case cases[] = {
      {"an e acute and what follows", "\xc3\xa9x", 0xE9, 2},
      {"a byte below 0x80 alone", "Ab", 'A', 1},
      {"the last one-byte character", "\x7f", 0x7F, 1},
      {"the first two-byte character", "\xc2\x80", 0x80, 2},
      {"a two-byte form of U+0000", "\xc0\x80", 0, 0},
      {"a two-byte form of U+007F", "\xc1\xbf", 0, 0},
      {"the last two-byte character", "\xdf\xbf", 0x7FF, 2},
      {"a three-byte form of U+07FF", "\xe0\x9f\xbf", 0, 0},
      {"the first three-byte character", "\xe0\xa0\x80", 0x800, 3},
      {"the last before the surrogates", "\xed\x9f\xbf", 0xD7FF, 3},
      {"the first surrogate", "\xed\xa0\x80", 0, 0},
      {"the last surrogate", "\xed\xbf\xbf", 0, 0},
      {"the first after the surrogates", "\xee\x80\x80", 0xE000, 3},
      {"a four-byte form of U+FFFF", "\xf0\x8f\xbf\xbf", 0, 0},
      {"the first four-byte character", "\xf0\x90\x80\x80", 0x10000, 4},
      {"the last code point", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"the first beyond the last code point", "\xf4\x90\x80\x80", 0, 0},
      {"a lead byte of no sequence", "\xf5\x80\x80\x80", 0, 0},
      {"a continuation byte first", "\x80", 0, 0},
      {"a sequence cut short by the end", "\xe2\x82", 0, 0},
      {"a sequence cut short by another character", "\xc3(", 0, 0},
      {"no bytes", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Character got = first_utf8_character(c.bytes);
    EXPECT_EQ(got.length, c.length);
    if (c.length != 0) {
      EXPECT_EQ(static_cast<std::uint32_t>(got.code), static_cast<std::uint32_t>(c.code));
    }
  }
}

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

TEST(Utf16TextTest, Utf8OfEachLength) {
  struct Case {
    char32_t code;
    std::string utf8;
  };
  const Case cases[] = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xB0, "\xC2\xB0"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD800, "\xED\xA0\x80"},  // a surrogate: bytes strict reading refuses
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    append_utf8(out, c.code);
    EXPECT_EQ(out, "x" + c.utf8) << static_cast<unsigned>(c.code);
  }
}

}  // namespace
}  // namespace tarnweld
