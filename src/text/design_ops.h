// The text and number operations the design names for building texts that
// the run itself does not call: a repeated byte, blanks, the text of a byte
// code, a fixed-width field, the nearest 16- and 32-bit whole numbers and
// the floor. They are kept together here as that design's tested interface
// (design_ops_test.cc), ready for a change of the run that needs them;
// nothing in the program calls them today. The operations it does call are
// in text_ops.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/text_ops.h"

namespace tarnweld {

// n copies of the first byte of `text`. Error 5 for an empty text or n < 0.
[[nodiscard]] Text repeat_char(long n, std::string_view text);

// n blanks. Error 5 for n < 0.
[[nodiscard]] Text blanks(long n);

// The one-byte text of code c. Error 5 for c outside 0 to 255.
[[nodiscard]] Text char_text(long c);

// The fixed-width field of `width` bytes: the first bytes of `text`, blanks
// behind a shorter one. Example: fit_text("VOR123", 5) is "VOR12".
[[nodiscard]] Text fit_text(std::string_view text, std::size_t width);

// The nearest whole number, halfway going to even; error 6 outside the
// 16-bit (32-bit) range. Example: nearest_int16(2.5) is 2.
[[nodiscard]] std::int16_t nearest_int16(double value);
[[nodiscard]] std::int32_t nearest_int32(double value);

// The largest whole number not above the value. Example: -0.5 gives -1.
[[nodiscard]] double floor_value(double value);

}  // namespace tarnweld
