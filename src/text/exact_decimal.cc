#include "text/exact_decimal.h"

#include <cmath>
#include <cstdint>

#include "errors/run_error.h"
#include "text/decimal_digits.h"

namespace tarnweld {
namespace {

constexpr double kUnitsPerWhole = 65536;  // x is held as a count of 1/65536
constexpr int kFractionBits = 16;
constexpr int kFractionDigits = 16;
// 1/65536 = 5^16 / 10^16: a fraction of k units is k * 5^16 in 10^-16.
constexpr std::uint64_t kFiveToTheSixteenth = 152587890625;

}  // namespace

void append_exact_decimal(std::string& out, double x) {
  if (!(std::fabs(x) < kExactDecimalLimit)) raise_error(kIllegalFunctionCall);
  // Both products are exact: x has at most 47 bits above the point, and
  // scaling by a power of two only moves the exponent.
  const double scaled = x * kUnitsPerWhole;
  if (scaled != std::trunc(scaled)) raise_error(kIllegalFunctionCall);
  const bool negative = scaled < 0;
  const auto units = static_cast<std::uint64_t>(negative ? -scaled : scaled);
  const std::uint64_t whole = units >> kFractionBits;
  const std::uint64_t fraction = units & ((std::uint64_t{1} << kFractionBits) - 1);

  char digits[1 + 20 + 1 + kFractionDigits];
  char* p = digits;
  if (negative) *p++ = '-';
  p = put_decimal_digits(p, whole, whole == 0 ? 1 : decimal_digit_count(whole));
  if (fraction != 0) {
    *p++ = '.';
    std::uint64_t decimals = fraction * kFiveToTheSixteenth;
    const int zeros = drop_trailing_zeros(decimals);
    p = put_decimal_digits(p, decimals, kFractionDigits - zeros);
  }
  out.append(digits, p);
}

}  // namespace tarnweld
