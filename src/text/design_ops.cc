#include "text/design_ops.h"

#include <algorithm>
#include <cmath>

#include "errors/run_error.h"

namespace tarnweld {

Text repeat_char(long n, std::string_view text) {
  if (n < 0 || text.empty()) raise_error(kIllegalFunctionCall);
  if (static_cast<unsigned long>(n) > kTextLimit) raise_error(kIllegalFunctionCall);
  return Text(static_cast<std::size_t>(n), text.front());
}

Text blanks(long n) { return repeat_char(n, " "); }

Text char_text(long c) {
  if (c < 0 || c > 255) raise_error(kIllegalFunctionCall);
  return Text(1, static_cast<char>(c));
}

Text fit_text(std::string_view text, std::size_t width) {
  Text field(text.substr(0, std::min(text.size(), width)));
  field.resize(width, kBlank);
  return field;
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
