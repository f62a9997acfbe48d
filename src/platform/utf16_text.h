// Text between UTF-8, in which the run keeps names, and UTF-16, in which
// Windows hands over its command line and keys and takes file names and
// console text.
//
// UTF-8 is read strictly (text/utf8_text.h). A UTF-16 surrogate without its
// partner has no UTF-8 form; it is written as the three bytes its code point
// would take, which strict reading refuses, so a name holding one stays
// distinct and no file can be opened by it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnweld {

// Appends the UTF-16 form of a code point (at most U+10FFFF): a surrogate
// pair above U+FFFF.
void append_utf16(std::u16string& out, char32_t code);

// The UTF-16 form of UTF-8 bytes; nothing when they are not UTF-8 through
// and through. Example: "Caf\xc3\xa9" gives u"Caf\u00e9".
[[nodiscard]] std::optional<std::u16string> utf16_from_utf8(std::string_view bytes);

// The UTF-8 form of UTF-16 units, an unpaired surrogate as described above.
// Example: u"Caf\u00e9" gives "Caf\xc3\xa9"; u"a\xd800" gives "a\xed\xa0\x80".
[[nodiscard]] std::string utf8_from_utf16(std::u16string_view units);

}  // namespace tarnweld
