// The two shapes of a number's 16-digit decimal rounding, which every
// decimal road gives and every writer of number texts reads: the digit
// string (`DecimalForm`) and the same digits as one whole number
// (`DecimalDigits`). They hold values only; the roads that make them are in
// decimal_form.h and the files it names.
//
// Example: 109.55 (the double nearest it) is the form "10955" with point 3,
// and the digits 1095500000000000 with point 3.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarnweld {

inline constexpr int kFormDigits = 16;

// |x| ~= 0.d1 d2 ... dn * 10^point.
struct DecimalForm {
  bool negative = false;                      // x < 0; a zero of either sign is not
  std::array<char, kFormDigits> digits{'0'};  // ASCII; first `count` used
  int count = 1;                              // 1 to 16; no trailing zero but for "0"
  int point = 0;                              // k; 0 for the value zero

  [[nodiscard]] std::string_view digit_string() const {
    return {digits.data(), static_cast<std::size_t>(count)};
  }
  [[nodiscard]] bool is_zero() const { return digits[0] == '0'; }
};

// The same rounding as a whole number: |x| ~= n * 10^(point - 16), with n of
// exactly 16 digits (10^15 <= n < 10^16), or n = 0 for the value zero. This
// is the form arithmetic on the digits starts from.
struct DecimalDigits {
  std::uint64_t n = 0;
  int point = 0;
  bool negative = false;  // x < 0; never set for zero
};

}  // namespace tarnweld
