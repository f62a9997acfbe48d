#include "text/number_text.h"

#include <array>
#include <cstdlib>

namespace tarnweld {
namespace {

constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 16;

// The longest text: a sign, 16 digits, a point, the exponent letter, its
// sign and three digits.
constexpr std::size_t kLongestText = 24;

ShortText format(const DecimalForm& form, int max_digits, char exponent_letter) {
  std::array<char, kLongestText> text;
  char* out = text.data();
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
  return ShortText(std::string_view(text.data(), static_cast<std::size_t>(out - text.data())));
}

}  // namespace

ShortText number_text(float x) {
  return format(round_digits(decimal_form(x), kSingleDigits), kSingleDigits, 'E');
}

ShortText number_text(double x) {
  return format(round_digits(decimal_form(x), kDoubleDigits), kDoubleDigits, 'D');
}

}  // namespace tarnweld
