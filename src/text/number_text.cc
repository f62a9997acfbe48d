#include "text/number_text.h"

#include <cstdlib>

namespace tarnweld {
namespace {

constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 16;

std::string format(const DecimalForm& form, int max_digits, char exponent_letter) {
  std::string text(1, form.negative ? '-' : ' ');
  if (form.is_zero()) {
    text += '0';
    return text;
  }
  const std::string_view digits = form.digit_string();
  const int n = form.count;
  const int k = form.point;
  const int q = k - n;
  if (std::abs(q) > max_digits || k > max_digits) {
    text += digits[0];
    if (n > 1) {
      text += '.';
      text.append(digits.substr(1));
    }
    text += exponent_letter;
    const int exponent = k - 1;
    text += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude >= 100) text += static_cast<char>('0' + magnitude / 100);
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
  } else if (k >= n) {
    text.append(digits);
    text.append(static_cast<std::size_t>(k - n), '0');
  } else if (k > 0) {
    text.append(digits.substr(0, static_cast<std::size_t>(k)));
    text += '.';
    text.append(digits.substr(static_cast<std::size_t>(k)));
  } else {
    text += '.';
    text.append(static_cast<std::size_t>(-k), '0');
    text.append(digits);
  }
  return text;
}

}  // namespace

std::string number_text(float x) {
  return format(round_digits(decimal_form(x), kSingleDigits), kSingleDigits, 'E');
}

std::string number_text(double x) {
  return format(round_digits(decimal_form(x), kDoubleDigits), kDoubleDigits, 'D');
}

}  // namespace tarnweld
