// The powers of ten, 10^0 to 10^38: the one table every decimal road reads.
//
// Each entry is exact in 128 bits (10^38 < 2^127). The digit writers read
// the entries below 10^20 as 64-bit numbers, the exact roads of the decimal
// form the rest as well, and 5^p, which a value of p binary places needs,
// is 10^p / 2^p. Example: power_of_ten(3) is 1000; power_of_five(3) is 125.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarnweld {

__extension__ typedef unsigned __int128 u128;

inline constexpr int kLargestPowerOfTen = 38;    // the largest in 128 bits
inline constexpr int kLargestPowerOfTen64 = 19;  // the largest in 64 bits

inline constexpr std::array<u128, kLargestPowerOfTen + 1> kPowersOfTen = [] {
  std::array<u128, kLargestPowerOfTen + 1> powers{};
  u128 power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// 10^n, for 0 <= n <= 38.
[[nodiscard]] constexpr u128 power_of_ten_128(int n) {
  return kPowersOfTen[static_cast<std::size_t>(n)];
}

// 10^n, for 0 <= n <= 19.
[[nodiscard]] constexpr std::uint64_t power_of_ten(int n) {
  return static_cast<std::uint64_t>(kPowersOfTen[static_cast<std::size_t>(n)]);
}

// 5^n = 10^n / 2^n, for 0 <= n <= 38.
[[nodiscard]] constexpr u128 power_of_five(int n) { return power_of_ten_128(n) >> n; }

}  // namespace tarnweld
