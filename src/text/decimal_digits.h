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

// Writes v with exactly `count` decimal digits at p, leading zeros
// included, and gives the position behind them. Precondition: v < 10^count.
// Example: 42 with count 4 writes "0042".
inline char* put_decimal_digits(char* p, std::uint64_t v, int count) {
  char* const end = p + count;
  char* q = end;
  // From the right, two or four digits at a time while more are left; in
  // 32 bits once the rest fits, which is cheaper.
  for (; v > 0xFFFF'FFFFU; v /= 100) {
    q -= 2;
    std::memcpy(q, &kDigitPairs[2 * static_cast<std::size_t>(v % 100)], 2);
  }
  auto rest = static_cast<std::uint32_t>(v);
  // (With the precondition the four digits lie inside the count: the second
  // test only says so to the compiler.)
  for (; rest >= 10'000 && q - p > 4; rest /= 10'000) {
    const std::uint32_t four = rest % 10'000;
    q -= 4;
    std::memcpy(q, &kDigitPairs[2 * static_cast<std::size_t>(four / 100)], 2);
    std::memcpy(q + 2, &kDigitPairs[2 * static_cast<std::size_t>(four % 100)], 2);
  }
  if (rest >= 100) {
    q -= 2;
    std::memcpy(q, &kDigitPairs[2 * static_cast<std::size_t>(rest % 100)], 2);
    rest /= 100;
  }
  if (rest >= 10) {
    q -= 2;
    std::memcpy(q, &kDigitPairs[2 * static_cast<std::size_t>(rest)], 2);
  } else if (q > p) {  // v = 0 with count 0 writes nothing
    *--q = static_cast<char>('0' + rest);
  }
  while (q > p) *--q = '0';  // the leading zeros up to `count`
  return end;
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
