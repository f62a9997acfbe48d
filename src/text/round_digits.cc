#include "text/round_digits.h"

#include <cstddef>

namespace tarnweld {

DecimalForm round_digits(DecimalForm form, int m) {
  if (form.count <= m || m < 0) return form;
  const bool up = form.digits[static_cast<std::size_t>(m)] >= '5';
  form.count = m;
  if (up) {
    int i = m - 1;
    while (i >= 0 && form.digits[static_cast<std::size_t>(i)] == '9') --i;
    if (i < 0) {  // all nines, or no digit kept: one place up
      form.digits[0] = '1';
      form.count = 1;
      ++form.point;
      return form;
    }
    ++form.digits[static_cast<std::size_t>(i)];
    form.count = i + 1;  // the nines behind it became zeros
    return form;
  }
  if (m == 0) {
    form.digits[0] = '0';
    form.count = 1;
    form.point = 0;
    return form;
  }
  while (form.count > 1 && form.digits[static_cast<std::size_t>(form.count - 1)] == '0') {
    --form.count;
  }
  return form;
}

}  // namespace tarnweld
