#include "text/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "text/decimal_digits.h"
#include "text/decimal_form.h"

namespace tarnweld {
namespace {

constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 16;

// The text of a decimal form already rounded to `max_digits` digits.
char* put_form(char* out, const DecimalForm& form, int max_digits, char exponent_letter) {
  *out++ = form.negative ? '-' : ' ';
  const auto copy = [&out](std::string_view digits) {
    for (const char c : digits) *out++ = c;
  };
  const auto zeros = [&out](int count) {
    for (; count > 0; --count) *out++ = '0';
  };
  const std::string_view digits = form.digit_string();
  const int n = form.count;
  const int k = form.point;
  const int q = k - n;
  if (form.is_zero()) {
    *out++ = '0';
  } else if (std::abs(q) > max_digits || k > max_digits) {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      copy(digits.substr(1));
    }
    *out++ = exponent_letter;
    const int exponent = k - 1;
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
  } else if (k >= n) {
    copy(digits);
    zeros(k - n);
  } else if (k > 0) {
    copy(digits.substr(0, static_cast<std::size_t>(k)));
    *out++ = '.';
    copy(digits.substr(static_cast<std::size_t>(k)));
  } else {
    *out++ = '.';
    zeros(-k);
    copy(digits);
  }
  return out;
}

// The text of `digits`, already rounded to m = `max_digits` digits (n of
// them without trailing zeros, so n <= m), when its point lies among the
// digits: 0 < k < n and k <= m. Then |q| = n - k < m, so the text takes the
// fixed form d1...dk "." d(k+1)...dn: the 16 digits cut after the k-th, a
// point, and the rest without its trailing zeros. Gives nullptr for any
// other value.
char* put_point_inside(char* out, const DecimalDigits& digits, int max_digits) {
  const int k = digits.point;
  if (digits.n == 0 || k <= 0 || k > max_digits) return nullptr;
  const std::uint64_t scale = power_of_ten(kFormDigits - k);
  std::uint64_t rest = digits.n % scale;
  if (rest == 0) return nullptr;  // n <= k: no digit behind the point
  *out++ = digits.negative ? '-' : ' ';
  out = put_decimal_digits(out, digits.n / scale, k);
  *out++ = '.';
  const int places = kFormDigits - k - drop_trailing_zeros(rest);
  return put_decimal_digits(out, rest, places);
}

// The 16 digits rounded once more at their 8th digit, in whole numbers: the
// first seven digits, plus one when the 8th is 5 or more (adding 5 at the
// 8th digit carries into the 7th exactly then); seven nines rounded up
// become 1 one place up. Trailing zeros are dropped later, by form_of.
DecimalDigits rounded_to_single(DecimalDigits digits) {
  constexpr std::uint64_t kCut = 1'000'000'000;  // the 9 digits behind the 7th
  constexpr std::uint64_t kTen6 = 1'000'000;
  if (digits.n == 0) return digits;
  std::uint64_t kept = (digits.n + kCut / 2) / kCut;
  if (kept == 10 * kTen6) {
    kept = kTen6;
    ++digits.point;
  }
  digits.n = kept * kCut;
  return digits;
}

}  // namespace

ShortText detail::number_text_by_form(float x) {
  const DecimalDigits digits = rounded_to_single(decimal_digits(static_cast<double>(x)));
  return ShortText::built([&](char* out) {
    if (char* end = put_point_inside(out, digits, kSingleDigits)) return end;
    return put_form(out, form_of(digits), kSingleDigits, 'E');
  });
}

ShortText detail::number_text_by_form(double x) {
  // Rounding the 16-digit form to 16 digits changes nothing.
  const DecimalDigits digits = decimal_digits(x);
  return ShortText::built([&](char* out) {
    if (char* end = put_point_inside(out, digits, kDoubleDigits)) return end;
    return put_form(out, form_of(digits), kDoubleDigits, 'D');
  });
}

ShortText number_text(float x) {
  constexpr float kWholeLimit = 10'000'000.0F;  // 10^7
  const float a = std::fabs(x);
  if (a < kWholeLimit) {
    // Exact: below 10^7 < 2^24 the cut to a whole number and its way back
    // are exact, so they agree only for a whole value.
    const auto v = static_cast<std::uint32_t>(a);
    if (static_cast<float>(v) == a) return detail::whole_number_text(x < 0, v);
  }
  return detail::number_text_by_form(x);
}

ShortText number_text(double x) {
  constexpr double kWholeLimit = 10'000'000'000'000'000.0;  // 10^16
  const double a = std::fabs(x);
  if (a < kWholeLimit) {
    // Exact: below 10^16 the cut to a whole number is exact, and so is its
    // way back (below 2^53 every whole number is a double, above it every
    // double is whole), so they agree only for a whole value.
    const auto v = static_cast<std::uint64_t>(a);
    if (static_cast<double>(v) == a) return detail::whole_number_text(x < 0, v);
  }
  return detail::number_text_by_form(x);
}

}  // namespace tarnweld
