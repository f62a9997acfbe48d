// The choice of road; each road is exact where it answers.
#include "text/decimal_form.h"

#include "text/big_digits.h"
#include "text/decimal_digits.h"
#include "text/scaled_digits.h"
#include "text/short_decimal.h"

namespace tarnweld {

DecimalDigits decimal_digits(double x) {
  if (ShortDecimal exact; short_decimal(x, exact)) return short_digits(exact);
  return decimal_digits_scaled(x);
}

DecimalDigits decimal_digits_scaled(double x) {
  if (x == 0) return DecimalDigits{};
  const DecimalDigits digits = scaled_digits(x);
  return digits.n != 0 ? digits : big_digits(x);
}

DecimalForm form_of(const DecimalDigits& digits) {
  if (digits.n == 0) return DecimalForm{};
  DecimalForm form;
  form.negative = digits.negative;
  form.point = digits.point;
  std::uint64_t n = digits.n;
  form.count = kFormDigits - drop_trailing_zeros(n);
  put_decimal_digits(form.digits.data(), n, form.count);
  return form;
}

DecimalForm decimal_form(double x) { return form_of(decimal_digits(x)); }

DecimalForm decimal_form(float x) { return decimal_form(static_cast<double>(x)); }

}  // namespace tarnweld
