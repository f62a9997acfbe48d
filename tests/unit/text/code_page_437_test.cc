// Code page 437's glyphs and their UTF-8.
#include "text/code_page_437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace tarnweld {
namespace {

TEST(CodePage437, GlyphsOfEachRangeOfBytes) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},       // shown as a blank
      {0x01, U'\u263A'},  // a control byte has a glyph: the smiling face
      {0x0D, U'\u266A'},  // a carriage return: a note
      {0x1F, U'\u25BC'},  // the last control byte
      {0x20, U' '},       // ASCII from here
      {0x41, U'A'},       // a letter, as in ASCII
      {0x7E, U'~'},       // the last of ASCII's glyphs
      {0x7F, U'\u2302'},  // the house, not DEL
      {0x80, U'\u00C7'},  // the first byte above ASCII
      {0xB0, U'\u2591'},  // a box-drawing shade
      {0xE1, U'\u00DF'},  // sharp s
      {0xF8, U'\u00B0'},  // the listing's degree sign
      {0xFF, U'\u00A0'},  // a no-break space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_code_point(c.byte), c.glyph) << static_cast<int>(c.byte);
  }
}

TEST(CodePage437, EveryByteButTheBlanksHasAGlyphOfItsOwn) {
  // 0x00 and 0x20 are both a blank; every other glyph stands for one byte.
  std::set<char32_t> glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = cp437_code_point(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F) << "a control character for " << byte;
    glyphs.insert(glyph);
  }
  EXPECT_EQ(glyphs.size(), 255u);
}

TEST(CodePage437, TitleBytesAsGlyphs) {
  EXPECT_EQ(cp437_glyphs(std::string("Caf\x82 \x01\xF8", 7)), "Café ☺°");
  EXPECT_EQ(cp437_glyphs(std::string("\0<", 2)), " <");
  EXPECT_EQ(cp437_glyphs(""), "");
}

}  // namespace
}  // namespace tarnweld
