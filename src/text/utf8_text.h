// UTF-8, in which the run keeps names and writes the map's texts: reading
// its first character and appending a code point's bytes.
//
// UTF-8 is read strictly: a sequence longer than its character needs, a
// surrogate's code point or one beyond U+10FFFF is no character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnweld {

// The first character of UTF-8 bytes: its code point and its length in
// bytes. `length` is 0 when the bytes begin with no whole character (an
// invalid byte, or a sequence cut short by their end). Example: "\xc3\xa9x"
// gives U+00E9 and 2.
struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;
};
[[nodiscard]] Utf8Character first_utf8_character(std::string_view bytes);

// Appends the UTF-8 form of a code point (at most U+10FFFF); a surrogate's
// code point gets the three bytes strict reading refuses. Example: U+00B0
// appends C2 B0.
void append_utf8(std::string& out, char32_t code);

}  // namespace tarnweld
