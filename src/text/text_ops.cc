#include "text/text_ops.h"

#include <algorithm>
#include <cmath>

#include "text/run_error.h"

namespace tarnweld {

Text upper_case(std::string_view text) {
  Text result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return result;
}

Text repeat_char(long n, std::string_view text) {
  if (n < 0 || text.empty()) raise_error(kIllegalFunctionCall);
  if (static_cast<unsigned long>(n) > kTextLimit) raise_error(kIllegalFunctionCall);
  return Text(static_cast<std::size_t>(n), text.front());
}

Text blanks(long n) { return repeat_char(n, " "); }

Text concat(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > kTextLimit) raise_error(kIllegalFunctionCall);
  Text result;
  result.reserve(a.size() + b.size());
  result.append(a);
  result.append(b);
  return result;
}

Text char_text(long c) {
  if (c < 0 || c > 255) raise_error(kIllegalFunctionCall);
  return Text(1, static_cast<char>(c));
}

Text fit_text(std::string_view text, std::size_t width) {
  Text field(width, kBlank);
  put_fitted(text, field.data(), width);
  return field;
}

void put_fitted(std::string_view text, char* field, std::size_t width) {
  // Fields are a few bytes wide: a plain loop beats a call to memcpy.
  const std::size_t kept = std::min(text.size(), width);
  for (std::size_t i = 0; i < kept; ++i) field[i] = text[i];
  for (std::size_t i = kept; i < width; ++i) field[i] = kBlank;
}

std::int16_t nearest_int16(double value) {
  const double nearest = std::nearbyint(value);  // the default mode: to even
  if (!(nearest >= -32768.0 && nearest <= 32767.0)) raise_error(kOverflow);
  return static_cast<std::int16_t>(nearest);
}

std::int32_t nearest_int32(double value) {
  const double nearest = std::nearbyint(value);
  if (!(nearest >= -2147483648.0 && nearest <= 2147483647.0)) {
    raise_error(kOverflow);
  }
  return static_cast<std::int32_t>(nearest);
}

double floor_value(double value) { return std::floor(value); }

}  // namespace tarnweld
