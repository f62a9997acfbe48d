// Texts and the small operations the run builds its texts with.
//
// A text is a string of 0 to 32,767 bytes, written as it is held: no code
// page is applied. A blank is the byte 0x20 and nothing else (no tab, no NUL).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnweld {

using Text = std::string;

inline constexpr std::size_t kTextLimit = 32767;
inline constexpr char kBlank = ' ';

// The text without its leading blanks. Example: " 12" gives "12".
[[nodiscard]] constexpr std::string_view trim_leading(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == kBlank) ++first;
  return text.substr(first);
}

// The text without its trailing blanks.
[[nodiscard]] constexpr std::string_view trim_trailing(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == kBlank) --end;
  return text.substr(0, end);
}

// The text without leading and trailing blanks; blanks only give "".
[[nodiscard]] constexpr std::string_view trim_blanks(std::string_view text) {
  return trim_leading(trim_trailing(text));
}

// a to z become A to Z; every other byte, those above 0x7F included, stays.
[[nodiscard]] Text upper_case(std::string_view text);

// n copies of the first byte of `text`. Error 5 for an empty text or n < 0.
[[nodiscard]] Text repeat_char(long n, std::string_view text);

// n blanks. Error 5 for n < 0.
[[nodiscard]] Text blanks(long n);

// a followed by b. Error 5 when the result would exceed kTextLimit bytes.
[[nodiscard]] Text concat(std::string_view a, std::string_view b);

// The one-byte text of code c. Error 5 for c outside 0 to 255.
[[nodiscard]] Text char_text(long c);

// The fixed-width field of `width` bytes: the first bytes of `text`, blanks
// behind a shorter one. Example: fit_text("VOR123", 5) is "VOR12".
[[nodiscard]] Text fit_text(std::string_view text, std::size_t width);

// Writes the fixed-width field into `field` (its size is the width).
void put_fitted(std::string_view text, char* field, std::size_t width);

// The nearest whole number, halfway going to even; error 6 outside the
// 16-bit (32-bit) range. Example: nearest_int16(2.5) is 2.
[[nodiscard]] std::int16_t nearest_int16(double value);
[[nodiscard]] std::int32_t nearest_int32(double value);

// The largest whole number not above the value. Example: -0.5 gives -1.
[[nodiscard]] double floor_value(double value);

}  // namespace tarnweld
