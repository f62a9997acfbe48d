// UTF-8: strict reading at the edges of each sequence length, and the bytes
// of a code point of each length.
#include "text/utf8_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tarnweld {
namespace {

TEST(Utf8TextTest, FirstCharacterIsReadStrictly) {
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

TEST(Utf8TextTest, CodePointsOfEachLength) {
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
