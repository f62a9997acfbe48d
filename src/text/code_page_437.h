// Code page 437, the character set of the sceneries: the Unicode glyph of
// every byte, control bytes included (0x01 is a smiling face, 0x00 a blank),
// and the UTF-8 of glyphs. The console shows a scenery title by these
// glyphs, and the map writes them into its picture. It knows no system:
// the console and the map's XML text both take it from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnweld {

// The glyph of a byte. Example: 0xF8 gives U+00B0, the degree sign.
[[nodiscard]] char32_t cp437_code_point(std::uint8_t byte);

// The UTF-8 glyphs of code page 437 bytes. Example: 0xF8 gives "\u00B0", 0x01
// "\u263A".
[[nodiscard]] std::string cp437_glyphs(std::string_view bytes);

}  // namespace tarnweld
