// The decimal digits of whole numbers: how many there are, writing them,
// and dropping trailing zeros. The writers of number texts call these for
// every number, so they are defined here, to be inlined.
//
// Example: 16384 has 5 digits; 42 written with 4 digits is "0042"; 1200
// without its trailing zeros is 12, with 2 dropped.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "text/powers_of_ten.h"

namespace tarnweld {

// "00" to "99", the two digits of each number below 100.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The number of decimal digits of v; 0 for v = 0. Example: 16384 has 5.
constexpr int decimal_digit_count(std::uint64_t v) {
  // 1233 / 4096 lies a little below log10(2), so the guess from the bit
  // count is the digit count or one less (checked for every bit count).
  const int guess = (static_cast<int>(std::bit_width(v)) * 1233) >> 12;
  return guess + (v >= power_of_ten(guess) ? 1 : 0);
}

// The two decimal digits of each number below 100 as the values 0 to 9 of
// two bytes, the tens in the lower: a table built once.
inline constexpr std::array<std::uint16_t, 100> kDigitLanePairs = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (std::uint32_t i = 0; i < pairs.size(); ++i) {
    pairs[i] = static_cast<std::uint16_t>((i % 10) << 8 | i / 10);
  }
  return pairs;
}();

// The three decimal digits of each number below 1000 as the ASCII bytes
// of a word, the first in its lowest byte, leading zeros kept ("007"): a
// table built once, of 4 KiB. A whole number below 10^6 is two of these,
// split at its thousands by one multiply and one shift.
inline constexpr std::array<std::uint32_t, 1000> kThreeDigits = [] {
  std::array<std::uint32_t, 1000> digits{};
  for (std::uint32_t v = 0; v < digits.size(); ++v) {
    digits[v] = ('0' + v / 100) | ('0' + v / 10 % 10) << 8 | ('0' + v % 10) << 16;
  }
  return digits;
}();

// Blanks in every byte.
inline constexpr std::uint64_t kBlankBytes = 0x2020'2020'2020'2020ULL;

// The six digits of v < 10^6 with their leading zeros, as ASCII bytes, the
// first in the lowest byte: two words of the table of three.
constexpr std::uint64_t six_digit_bytes(std::uint32_t v) {
  const std::uint32_t high = v / 1000;
  return kThreeDigits[high] | static_cast<std::uint64_t>(kThreeDigits[v - high * 1000]) << 24;
}

// The digits of a whole number without leading zeros as ASCII bytes, the
// first in the lowest byte, and their count (at most eight).
struct DigitBytes {
  std::uint64_t bytes;
  int count;
};

// The count of the leading '0' bytes of `width` (1 to 6) digits as ASCII
// bytes, the first in the lowest byte, but never the last: found at once as
// the low zero bytes of the digits less '0'.
constexpr int leading_zero_bytes(std::uint64_t digits, int width) {
  constexpr std::uint64_t kZeros = 0x3030'3030'3030ULL;
  const std::uint64_t values = digits - (kZeros >> (8 * (6 - width)));
  return std::countr_zero(values | 1ULL << (8 * (width - 1))) / 8;
}

// Those of v < 10^6: its six digits, the leading zero bytes shifted out.
// Example: 1234 gives "1234" and 4.
constexpr DigitBytes whole_digit_bytes(std::uint32_t v) {
  constexpr int kSix = 6;
  const std::uint64_t six = six_digit_bytes(v);
  const int zeros = leading_zero_bytes(six, kSix);
  return {six >> (8 * zeros), kSix - zeros};
}

// The low n bytes of a word (0 <= n <= 8) set.
constexpr std::uint64_t low_bytes_mask(int n) { return n >= 8 ? ~0ULL : (1ULL << (8 * n)) - 1; }

// The digits in a field of `width` bytes (at least their count, at most
// eight): right-aligned behind blanks, or left-aligned with blanks behind.
// Example: "42" in 5 is "   42" and "42   ".
constexpr std::uint64_t right_aligned(DigitBytes digits, int width) {
  const int blanks = width - digits.count;
  return digits.bytes << (8 * blanks) | (kBlankBytes & low_bytes_mask(blanks));
}
constexpr std::uint64_t left_aligned(DigitBytes digits, int width) {
  return digits.bytes | (kBlankBytes & low_bytes_mask(width) & ~low_bytes_mask(digits.count));
}

// The positions of a field of `before` (1 to 6) for a whole part v below
// 10^before, 0 as "0": the digits with their leading zeros, those but the
// last made blanks in one step ('0' and ' ' differ in one bit). Example: 42
// in 5 gives "   42".
constexpr std::uint64_t whole_position_bytes(std::uint32_t v, int before) {
  const std::uint64_t positions = six_digit_bytes(v) >> (8 * (6 - before));
  constexpr std::uint64_t kZeroToBlank = 0x1010'1010'1010ULL;
  return positions ^ (kZeroToBlank & low_bytes_mask(leading_zero_bytes(positions, before)));
}

// The same digits left-aligned in a field of `width` (1 to 8) bytes.
// Example: 42 in 5 gives "42   ".
constexpr std::uint64_t whole_left_bytes(std::uint32_t v, int width) {
  return left_aligned(whole_digit_bytes(v), width);
}

// The four decimal digits of v < 10^4 as the values 0 to 9 of the four
// bytes of one 32-bit word, the first digit in the lowest byte; the same for
// eight digits of v < 10^8 in a 64-bit word. Four digits are the lanes of
// their hundreds and of the rest from the table of pairs, split by one
// multiply and one shift (10486 / 2^20 is 1/100, cut exactly below 10^4).
// Eight are split in lanes side by side, into halves, hundreds and then
// tens, each split one multiply and one shift for every lane at once: 103 /
// 2^10 is 1/10 cut exactly for the lanes' values (checked for every v,
// decimal_digits_test.cc). Example: 1234 gives the bytes 1, 2, 3, 4.
constexpr std::uint32_t four_digit_lanes(std::uint32_t v) {
  const std::uint32_t hundreds = v * 10486 >> 20;
  const std::uint32_t rest = kDigitLanePairs[v - 100 * hundreds];
  return kDigitLanePairs[hundreds] | rest << 16;
}

constexpr std::uint64_t eight_digit_lanes(std::uint32_t v) {
  const std::uint64_t halves = v / 10'000 | static_cast<std::uint64_t>(v % 10'000) << 32;
  const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000'007F'0000'007FULL;
  const std::uint64_t lanes = (halves - 100 * hundreds) << 16 | hundreds;
  const std::uint64_t tens = (lanes * 103 >> 10) & 0x000F'000F'000F'000FULL;
  return tens + ((lanes - 10 * tens) << 8);
}

// "0" in every lane: lanes plus this are digits.
inline constexpr std::uint64_t kZeroLanes = 0x3030'3030'3030'3030ULL;

// Writes the low `count` bytes of `bytes`, lowest first, at p (1 <= count
// <= 8): as two stores of fixed size that overlap when count is not a power
// of two.
inline void put_low_bytes(char* p, std::uint64_t bytes, int count) {
  if (count >= 4) {
    const auto first = static_cast<std::uint32_t>(bytes);
    const auto last = static_cast<std::uint32_t>(bytes >> (8 * (count - 4)));
    std::memcpy(p, &first, 4);
    std::memcpy(p + count - 4, &last, 4);
  } else if (count >= 2) {
    const auto first = static_cast<std::uint16_t>(bytes);
    const auto last = static_cast<std::uint16_t>(bytes >> (8 * (count - 2)));
    std::memcpy(p, &first, 2);
    std::memcpy(p + count - 2, &last, 2);
  } else {
    *p = static_cast<char>(bytes);
  }
}

// Writes v with exactly `count` decimal digits at p, leading zeros
// included, and gives the position behind them. Precondition: v < 10^count.
// Example: 42 with count 4 writes "0042".
inline char* put_decimal_digits(char* p, std::uint64_t v, int count) {
  constexpr std::uint64_t kTen8 = 100'000'000;
  // Up to sixteen digits from the lanes of four or eight digits at once, no
  // loop and no table, where two digits at a time take a division each. The
  // lanes hold the first digit in
  // their lowest byte, which is the first in memory where the lowest byte
  // is stored first.
  if constexpr (std::endian::native == std::endian::little) {
    if (count <= 2) {
      if (count == 2) std::memcpy(p, &kDigitPairs[2 * static_cast<std::size_t>(v)], 2);
      if (count == 1) *p = static_cast<char>('0' + v);
      return p + (count > 0 ? count : 0);
    }
    if (count <= 4) {
      const std::uint32_t digits = four_digit_lanes(static_cast<std::uint32_t>(v)) + 0x3030'3030U;
      put_low_bytes(p, digits >> (8 * (4 - count)), count);
      return p + count;
    }
    if (count <= 8) {
      const std::uint64_t digits = eight_digit_lanes(static_cast<std::uint32_t>(v)) + kZeroLanes;
      put_low_bytes(p, digits >> (8 * (8 - count)), count);
      return p + count;
    }
    if (count <= 16) {
      p = put_decimal_digits(p, v / kTen8, count - 8);
      const std::uint64_t digits =
          eight_digit_lanes(static_cast<std::uint32_t>(v % kTen8)) + kZeroLanes;
      std::memcpy(p, &digits, 8);
      return p + 8;
    }
  }
  char* const end = p + count;
  char* q = end;
  // Two digits at a time from the right, as many pairs as the count holds.
  for (; q - p >= 2; v /= 100) {
    q -= 2;
    std::memcpy(q, &kDigitPairs[2 * static_cast<std::size_t>(v % 100)], 2);
  }
  if (q > p) *--q = static_cast<char>('0' + v);
  return end;
}

// Writes the digits of v (1 <= v < 10^8) with no leading zero at p and gives
// the position behind them. A number below 10^6 is two words of the table
// of three digits; a larger one's digits come from their lanes with the
// leading zero lanes shifted out. Example: 305 writes "305".
inline char* put_whole_digits(char* p, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint32_t kSixDigits = 1'000'000;
    if (v < kSixDigits) {
      const DigitBytes digits = whole_digit_bytes(v);
      put_low_bytes(p, digits.bytes, digits.count);
      return p + digits.count;
    }
    const std::uint64_t lanes = eight_digit_lanes(v);
    const int zeros = std::countr_zero(lanes) / 8;
    const std::uint64_t digits = (lanes + kZeroLanes) >> (8 * zeros);
    const int count = static_cast<int>(sizeof digits) - zeros;
    put_low_bytes(p, digits, count);
    return p + count;
  }
  return put_decimal_digits(p, v, decimal_digit_count(v));
}

// Drops the trailing decimal zeros of v (0 < v < 10^16) and gives how many
// there were: by 8, 4, 2 and 1 zeros, which covers up to 15 of them.
inline int drop_trailing_zeros(std::uint64_t& v) {
  int zeros = 0;
  for (const int step : {8, 4, 2, 1}) {
    const std::uint64_t power = power_of_ten(step);
    if (v % power == 0) {
      v /= power;
      zeros += step;
    }
  }
  return zeros;
}

}  // namespace tarnweld
