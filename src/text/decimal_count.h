// A whole number that is counted up by one, held with its decimal digits,
// as the record walk counts its records: each step adds one to the last
// digit, and only a carry out of it (one step in ten) writes the digits
// anew. The outputs that show the number take its digits as they are held.
//
//   DecimalCount n;  // 0, digits "0"
//   ++n;             // 1, digits "1"
//   n = 999; ++n;    // 1000, digits "1000"
//
// The digits are held for a number below 10^8 (eight bytes of ASCII, the
// first in the lowest byte); a larger one holds none (digit_count() 0), and
// its users take it by its value.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>

#include "text/decimal_digits.h"

namespace tarnweld {

class DecimalCount {
 public:
  constexpr DecimalCount() = default;
  constexpr DecimalCount(std::uint32_t value)
      : value_(value), digits_(digits_of(value)) {}  // NOLINT

  constexpr operator std::uint32_t() const { return value_; }  // NOLINT: reads as its number
  [[nodiscard]] constexpr std::uint32_t value() const { return value_; }

  // The digits without leading zeros, the first in the lowest byte, and
  // their count (1 to 8; 0 for a number of 10^8 or more, which holds none).
  [[nodiscard]] constexpr std::uint64_t digit_bytes() const { return digits_.bytes; }
  [[nodiscard]] constexpr int digit_count() const { return digits_.count; }
  [[nodiscard]] constexpr DigitBytes digits() const { return digits_; }

  constexpr DecimalCount& operator++() {
    ++value_;
    const int last = digits_.count - 1;
    constexpr std::uint64_t kByte = 0xFF;
    if (last >= 0 && ((digits_.bytes >> (8 * last)) & kByte) != '9') {
      digits_.bytes += 1ULL << (8 * last);
    } else {
      digits_ = digits_of(value_);
    }
    return *this;
  }

  friend std::ostream& operator<<(std::ostream& out, const DecimalCount& n) {
    return out << n.value_;
  }

 private:
  static constexpr DigitBytes digits_of(std::uint32_t v) {
    constexpr std::uint32_t kTableLimit = 1'000'000;
    constexpr std::uint32_t kLanesLimit = 100'000'000;
    if (v < kTableLimit) return whole_digit_bytes(v);
    if (v >= kLanesLimit) return {0, 0};
    const std::uint64_t lanes = eight_digit_lanes(v);
    const int zeros = std::countr_zero(lanes) / 8;
    return {(lanes + kZeroLanes) >> (8 * zeros), 8 - zeros};
  }

  std::uint32_t value_ = 0;
  DigitBytes digits_{'0', 1};
};

}  // namespace tarnweld
