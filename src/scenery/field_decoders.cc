#include "scenery/field_decoders.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "text/decimal_digits.h"
#include "text/number_text.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

constexpr double kHeaderFractionUnit = 65536;
constexpr float kLargestBcdValue = 165;  // 0xFF: two nibbles of 15

// The hundredths of a frequency as its text shows them behind the whole
// digits, blank-padded to four bytes, and how many of them are the text:
// none for 0, ".5" for 50, ".25" for 25. A table built once, so that a
// frequency text is two copies of fixed size and no test of its last digit.
struct HundredthsText {
  std::array<char, 4> bytes;
  std::uint8_t size;
};
constexpr std::array<HundredthsText, 100> kHundredthsTexts = [] {
  std::array<HundredthsText, 100> texts{};
  for (std::size_t h = 0; h < texts.size(); ++h) {
    HundredthsText& text = texts[h];
    text.bytes = {' ', ' ', ' ', ' '};
    text.size = h == 0 ? 0 : h % 10 == 0 ? 2 : 3;
    if (h == 0) continue;
    text.bytes[0] = '.';
    text.bytes[1] = static_cast<char>('0' + h / 10);
    if (h % 10 != 0) text.bytes[2] = static_cast<char>('0' + h % 10);
  }
  return texts;
}();

// A value that bcd_value gives: a whole number from 0 to 165.
bool is_bcd_value(float v) {
  return v >= 0 && v <= kLargestBcdValue && static_cast<float>(static_cast<int>(v)) == v;
}

}  // namespace

long find_text(ByteString s, ByteString t) {
  if (s.empty() || t.size() > s.size()) return 0;
  const auto hit = std::search(s.begin(), s.end(), t.begin(), t.end());
  return hit == s.end() ? 0 : static_cast<long>(hit - s.begin()) + 1;
}

double grid_coordinate(ByteString word, Site where) {
  return static_cast<double>(grid_shift(word_value(word, where)));
}

double header_grid_coordinate(ByteString field, Site where) {
  const float low = word_value(take_bytes(field, 1, 2, where), where);
  const float high = word_value(take_bytes(field, 3, 2, where), where);
  return static_cast<double>(grid_shift(high)) + static_cast<double>(low) / kHeaderFractionUnit;
}

double radio_frequency(float lower, float upper) {
  // One division of an exact whole number: rounded once, to the nearest.
  const double hundredths =
      (100.0 + static_cast<double>(upper)) * 100.0 + static_cast<double>(lower);
  return hundredths / 100.0;
}

void put_radio_frequency_text(ShortText& text, int lower, int upper) {
  // The frequency is the double nearest h / 100, a value from 100 to
  // 266.65. Half a unit in its last place is at most 2^-45, under 0.3 of a
  // unit of its 16th digit (10^-13 from 100 on), and the decimal form cuts
  // a remainder of up to 0.49982 units: the 16 digits are those of h / 100
  // itself, with the point at 3. Its text is so the plain writing of h /
  // 100: the three whole digits, then, unless the hundredths are zero, a
  // point and the hundredths without a trailing zero. Those are 100 + upper
  // + lower / 100 (lower is at most 165) and lower % 100, whose texts come
  // from the table of digit pairs and the one of hundredths.
  const auto whole = static_cast<std::uint32_t>(100 + upper + lower / 100);
  const HundredthsText& hundredths = kHundredthsTexts[static_cast<std::size_t>(lower % 100)];
  text.rebuild([&](char* out) {
    *out++ = static_cast<char>('0' + whole / 100);
    std::memcpy(out, &kDigitPairs[2 * (whole % 100)], 2);
    out += 2;
    std::memcpy(out, hundredths.bytes.data(), hundredths.bytes.size());  // blanks behind
    return out + hundredths.size;
  });
}

ShortText radio_frequency_text(int lower, int upper) {
  ShortText text;
  put_radio_frequency_text(text, lower, upper);
  return text;
}

ShortText radio_frequency_text(float lower, float upper) {
  if (is_bcd_value(lower) && is_bcd_value(upper)) {
    return radio_frequency_text(static_cast<int>(lower), static_cast<int>(upper));
  }
  return trim_blanks(number_text(radio_frequency(lower, upper)));
}

void put_ndb_frequency_text(ShortText& text, int lower, int upper) {
  // 100 * upper + lower is a whole number below 10^5, whose free-format
  // text is a blank and its digits: the digits alone, from the table of
  // three, written with the blanks behind them as one word.
  const auto frequency = static_cast<std::uint32_t>(100 * upper + lower);
  text.rebuild([&](char* out) {
    if constexpr (std::endian::native == std::endian::little) {
      const DigitBytes digits = whole_digit_bytes(frequency);
      constexpr int kWordBytes = 8;
      const std::uint64_t bytes = left_aligned(digits, kWordBytes);
      std::memcpy(out, &bytes, sizeof bytes);
      return out + digits.count;
    } else {
      if (frequency == 0) {
        *out++ = '0';
        return out;
      }
      return put_whole_digits(out, frequency);
    }
  });
}

ShortText ndb_frequency_text(int lower, int upper) {
  ShortText text;
  put_ndb_frequency_text(text, lower, upper);
  return text;
}

ShortText ndb_frequency_text(float lower, float upper) {
  if (is_bcd_value(lower) && is_bcd_value(upper)) {
    return ndb_frequency_text(static_cast<int>(lower), static_cast<int>(upper));
  }
  return trim_blanks(number_text(100.0 * static_cast<double>(upper) + static_cast<double>(lower)));
}

float whole_grid_value(double v) {
  const double r = std::floor(v);
  return static_cast<float>(v - r >= 0.5 ? r + 1 : r);
}

}  // namespace tarnweld
