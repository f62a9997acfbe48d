#include "text/field_number.h"

#include <cstddef>

#include "text/decimal_form.h"
#include "text/round_digits.h"

namespace tarnweld {

FieldNumber field_number_of_digits(const DecimalDigits& digits, int places) {
  const int m = digits.point + places;  // the significant digits the field keeps
  if (digits.n == 0 || m < 0) return {0, -places, digits.negative};  // zero, sign kept
  if (m >= kFormDigits) return {digits.n, digits.point - kFormDigits, digits.negative};
  // Adding 5 at the first digit cut carries into the kept ones exactly when
  // that digit is 5 or more; kept nines carry into a new digit, as "1" one
  // place up does on the digit string.
  const int cut = kFormDigits - m;
  const std::uint64_t units = (digits.n + 5 * power_of_ten(cut - 1)) / power_of_ten(cut);
  return {units, -places, digits.negative};
}

FieldNumber detail::field_number_by_digits(double x, int places) {
  const DecimalDigits raw = decimal_digits(x);
  const int m = raw.point + places;
  if (raw.n == 0 || m < 0) return {0, -places, raw.negative};
  const DecimalForm form = round_digits(form_of(raw), m);
  if (form.is_zero()) return {0, -places, form.negative};
  std::uint64_t units = 0;
  for (const char d : form.digit_string()) units = 10 * units + static_cast<std::uint64_t>(d - '0');
  return {units, form.point - form.count, form.negative};
}

}  // namespace tarnweld
