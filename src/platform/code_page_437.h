// Code page 437, the character set of the sceneries: the glyph of each of
// its 256 bytes, the control bytes' glyphs included, as the console shows
// them.
#pragma once

#include <string>
#include <string_view>

namespace tarnweld {

// The UTF-8 glyphs of code page 437 bytes, 0x00 a blank. Example: 0xF8 gives
// "°", 0x01 "☺".
[[nodiscard]] std::string cp437_glyphs(std::string_view bytes);

}  // namespace tarnweld
