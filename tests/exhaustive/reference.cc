#include "exhaustive/reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace tarnweld::exhaustive {
namespace {

constexpr int kLimbBits = 32;

void drop_top_zeros(BigUint& v) {
  while (!v.limbs.empty() && v.limbs.back() == 0) v.limbs.pop_back();
}

void set_bit(BigUint& v, int i) {
  const auto limb = static_cast<std::size_t>(i / kLimbBits);
  if (v.limbs.size() <= limb) v.limbs.resize(limb + 1, 0);
  v.limbs[limb] |= std::uint32_t{1} << (i % kLimbBits);
}

bool is_odd(const BigUint& v) { return !v.limbs.empty() && (v.limbs[0] & 1) != 0; }

// Powers of ten up to this exponent are made once and kept; every power a
// double's decimal form needs lies below it.
constexpr int kKeptPowersOfTen = 800;

}  // namespace

// ---------------------------------------------------------------------------
// Big integers: schoolbook arithmetic, one limb at a time.

BigUint big(std::uint64_t value) {
  BigUint v;
  v.limbs = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
  drop_top_zeros(v);
  return v;
}

bool is_zero(const BigUint& v) { return v.limbs.empty(); }

int bit_length(const BigUint& v) {
  if (v.limbs.empty()) return 0;
  return static_cast<int>(v.limbs.size() - 1) * kLimbBits +
         static_cast<int>(std::bit_width(v.limbs.back()));
}

std::uint64_t to_u64(const BigUint& v) {
  if (v.limbs.size() > 2) throw std::overflow_error("big integer above 64 bits");
  std::uint64_t value = 0;
  for (std::size_t i = v.limbs.size(); i-- > 0;) value = (value << 32) | v.limbs[i];
  return value;
}

std::string to_decimal(const BigUint& v) {
  if (bit_length(v) <= 64) return std::to_string(to_u64(v));
  // Nine digits at a time, from the bottom.
  const BigUint chunk = big(1'000'000'000);
  const QuotientRemainder split = divide(v, chunk);
  std::string low = std::to_string(to_u64(split.remainder));
  return to_decimal(split.quotient) + std::string(9 - low.size(), '0') + low;
}

std::strong_ordering operator<=>(const BigUint& a, const BigUint& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() <=> b.limbs.size();
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] <=> b.limbs[i];
  }
  return std::strong_ordering::equal;
}

bool operator==(const BigUint& a, const BigUint& b) { return a.limbs == b.limbs; }

BigUint operator+(const BigUint& a, const BigUint& b) {
  BigUint sum;
  const std::size_t size = std::max(a.limbs.size(), b.limbs.size());
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint64_t x = i < a.limbs.size() ? a.limbs[i] : 0;
    const std::uint64_t y = i < b.limbs.size() ? b.limbs[i] : 0;
    const std::uint64_t s = x + y + carry;
    sum.limbs.push_back(static_cast<std::uint32_t>(s));
    carry = s >> 32;
  }
  if (carry != 0) sum.limbs.push_back(static_cast<std::uint32_t>(carry));
  return sum;
}

namespace {

// a -= b, for a >= b.
void subtract_in_place(BigUint& a, const BigUint& b) {
  if (a < b) throw std::domain_error("big integer subtraction below zero");
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    const std::int64_t y = i < b.limbs.size() ? b.limbs[i] : 0;
    std::int64_t d = static_cast<std::int64_t>(a.limbs[i]) - y - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += std::int64_t{1} << 32;
    a.limbs[i] = static_cast<std::uint32_t>(d);
  }
  drop_top_zeros(a);
}

}  // namespace

BigUint operator-(const BigUint& a, const BigUint& b) {
  BigUint difference = a;
  subtract_in_place(difference, b);
  return difference;
}

BigUint operator*(const BigUint& a, const BigUint& b) {
  if (is_zero(a) || is_zero(b)) return {};
  std::vector<std::uint64_t> columns(a.limbs.size() + b.limbs.size() + 1, 0);
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs.size(); ++j) {
      // x * y + column + carry stays below 2^64.
      const std::uint64_t t =
          static_cast<std::uint64_t>(a.limbs[i]) * b.limbs[j] + columns[i + j] + carry;
      columns[i + j] = t & 0xFFFFFFFFu;
      carry = t >> 32;
    }
    columns[i + b.limbs.size()] += carry;
  }
  BigUint product;
  for (const std::uint64_t c : columns) product.limbs.push_back(static_cast<std::uint32_t>(c));
  drop_top_zeros(product);
  return product;
}

BigUint operator<<(const BigUint& v, int bits) {
  if (bits < 0) throw std::invalid_argument("negative shift");
  if (is_zero(v)) return {};
  BigUint shifted;
  shifted.limbs.assign(static_cast<std::size_t>(bits / kLimbBits), 0);
  const int part = bits % kLimbBits;
  std::uint32_t carry = 0;
  for (const std::uint32_t limb : v.limbs) {
    shifted.limbs.push_back(part == 0 ? limb : (limb << part) | carry);
    carry = part == 0 ? 0 : limb >> (kLimbBits - part);
  }
  if (carry != 0) shifted.limbs.push_back(carry);
  return shifted;
}

BigUint operator>>(const BigUint& v, int bits) {
  if (bits < 0) throw std::invalid_argument("negative shift");
  const auto whole = static_cast<std::size_t>(bits / kLimbBits);
  if (whole >= v.limbs.size()) return {};
  const int part = bits % kLimbBits;
  BigUint shifted;
  for (std::size_t i = whole; i < v.limbs.size(); ++i) {
    std::uint32_t limb = v.limbs[i] >> part;
    if (part != 0 && i + 1 < v.limbs.size()) limb |= v.limbs[i + 1] << (kLimbBits - part);
    shifted.limbs.push_back(limb);
  }
  drop_top_zeros(shifted);
  return shifted;
}

namespace {

// v /= 2.
void halve_in_place(BigUint& v) {
  for (std::size_t i = 0; i < v.limbs.size(); ++i) {
    v.limbs[i] >>= 1;
    if (i + 1 < v.limbs.size()) v.limbs[i] |= v.limbs[i + 1] << (kLimbBits - 1);
  }
  drop_top_zeros(v);
}

}  // namespace

// Long division in base 2: from the highest quotient bit down, subtract
// d * 2^i whenever it still fits into what is left.
QuotientRemainder divide(const BigUint& n, const BigUint& d) {
  if (is_zero(d)) throw std::domain_error("division by zero");
  QuotientRemainder result{{}, n};
  if (n < d) return result;
  const int top = bit_length(n) - bit_length(d);
  BigUint step = d << top;  // d * 2^i
  for (int i = top; i >= 0; --i) {
    if (step <= result.remainder) {
      subtract_in_place(result.remainder, step);
      set_bit(result.quotient, i);
    }
    halve_in_place(step);
  }
  return result;
}

BigUint power_of_two(int n) { return big(1) << n; }

BigUint power_of_ten(int n) {
  if (n < 0) throw std::invalid_argument("negative power of ten");
  static const std::vector<BigUint> kept = [] {
    std::vector<BigUint> powers{big(1)};
    for (int i = 1; i < kKeptPowersOfTen; ++i) powers.push_back(powers.back() * big(10));
    return powers;
  }();
  if (n < kKeptPowersOfTen) return kept[static_cast<std::size_t>(n)];
  BigUint power = kept.back();
  for (int i = kKeptPowersOfTen - 1; i < n; ++i) power = power * big(10);
  return power;
}

// ---------------------------------------------------------------------------
// Rationals: fractions of big integers, compared by cross-multiplying.

Rational rational(std::uint64_t num, std::uint64_t den) { return rational(big(num), big(den)); }

Rational rational(BigUint num, BigUint den) {
  if (is_zero(den)) throw std::domain_error("rational with denominator 0");
  return {std::move(num), std::move(den)};
}

Rational magnitude_of(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) throw std::domain_error("not a finite value");
  // |x| = significand * 2^exponent.
  const std::uint64_t significand = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int exponent = (biased == 0 ? 1 : biased) - 1075;
  if (exponent >= 0) return rational(big(significand) << exponent, big(1));
  return rational(big(significand), power_of_two(-exponent));
}

Rational power_of_ten_rational(int k) {
  if (k >= 0) return rational(power_of_ten(k), big(1));
  return rational(big(1), power_of_ten(-k));
}

std::strong_ordering operator<=>(const Rational& a, const Rational& b) {
  return a.num * b.den <=> b.num * a.den;
}

bool operator==(const Rational& a, const Rational& b) { return (a <=> b) == 0; }

Rational operator+(const Rational& a, const Rational& b) {
  return rational(a.num * b.den + b.num * a.den, a.den * b.den);
}

Rational operator-(const Rational& a, const Rational& b) {
  return rational(a.num * b.den - b.num * a.den, a.den * b.den);
}

Rational operator*(const Rational& a, const Rational& b) {
  return rational(a.num * b.num, a.den * b.den);
}

Rational operator/(const Rational& a, const Rational& b) {
  if (is_zero(b.num)) throw std::domain_error("rational division by zero");
  return rational(a.num * b.den, a.den * b.num);
}

BigUint floor_of(const Rational& r) { return divide(r.num, r.den).quotient; }

namespace {

// r rounded to `precision` significant bits, the exponent of the last bit
// at least `min_exponent` (the subnormal range): r ~ significand * 2^exponent.
struct Rounded {
  std::uint64_t significand;
  int exponent;
};

Rounded round_to_binary(const Rational& r, int precision, int min_exponent) {
  if (is_zero(r.num)) return {0, 0};
  // r / 2^e, exactly.
  const auto scaled = [&r](int e) {
    return e >= 0 ? rational(r.num, r.den << e) : rational(r.num << -e, r.den);
  };
  const Rational top = rational(power_of_two(precision), big(1));
  const Rational bottom = rational(power_of_two(precision - 1), big(1));
  int e = bit_length(r.num) - bit_length(r.den) - precision;  // a first guess
  while (scaled(e) >= top) ++e;
  while (scaled(e) < bottom) --e;
  e = std::max(e, min_exponent);
  const Rational s = scaled(e);
  BigUint m = floor_of(s);
  const auto rest = (s - rational(m, big(1))) <=> rational(1, 2);
  if (rest > 0 || (rest == 0 && is_odd(m))) m = m + big(1);
  return {to_u64(m), e};
}

}  // namespace

float nearest_single(const Rational& r) {
  const Rounded rounded = round_to_binary(r, 24, -149);
  if (rounded.significand != 0 && rounded.exponent + bit_length(big(rounded.significand)) > 128) {
    throw std::overflow_error("beyond the singles");
  }
  // A single's value, held exactly by the double on its way.
  return static_cast<float>(std::ldexp(static_cast<double>(rounded.significand), rounded.exponent));
}

double nearest_double(const Rational& r) {
  const Rounded rounded = round_to_binary(r, 53, -1074);
  if (rounded.significand != 0 && rounded.exponent + bit_length(big(rounded.significand)) > 1024) {
    throw std::overflow_error("beyond the doubles");
  }
  return std::ldexp(static_cast<double>(rounded.significand), rounded.exponent);
}

// ---------------------------------------------------------------------------
// The decimal form and the texts built on it.

RefForm reference_decimal_form(double x) {
  if (x == 0) return {};
  const Rational a = magnitude_of(x);
  static const Rational eps = rational(big(922), power_of_two(64));
  static const Rational one_less_eps = rational(1) - eps;
  const auto below_one = [&](int k) { return a / power_of_ten_rational(k) < one_less_eps; };
  // The guess only saves steps: the two loops find the smallest k whatever
  // it is, since a / 10^k falls as k grows.
  int k = static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
  while (!below_one(k)) ++k;
  while (below_one(k - 1)) --k;
  const Rational y = a / power_of_ten_rational(k);
  const BigUint n = floor_of((y + eps) * power_of_ten_rational(16));
  std::string digits = to_decimal(n);
  if (digits.size() != 16) throw std::logic_error("decimal form without 16 digits");
  while (digits.back() == '0') digits.pop_back();
  return {x < 0, digits, k};
}

RefForm reference_round_digits(RefForm form, int m) {
  const int n = static_cast<int>(form.digits.size());
  if (n <= m || m < 0) return form;
  const bool up = form.digits[static_cast<std::size_t>(m)] >= '5';
  std::string kept = form.digits.substr(0, static_cast<std::size_t>(m));
  if (up) {
    if (kept.find_first_not_of('9') == std::string::npos) {  // all 9, or m = 0
      kept = "1";
      ++form.point;
    } else {
      std::size_t i = kept.size() - 1;
      while (kept[i] == '9') kept[i--] = '0';
      ++kept[i];
    }
  } else if (kept.empty()) {
    kept = "0";  // the value zero, its sign kept
    form.point = 0;
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  form.digits = kept;
  return form;
}

namespace {

std::string free_format(double x, int m, char exponent_letter) {
  const RefForm form = reference_round_digits(reference_decimal_form(x), m);
  const std::string sign = form.negative ? "-" : " ";
  const std::string& d = form.digits;
  if (d == "0") return sign + "0";
  const int n = static_cast<int>(d.size());
  const int k = form.point;
  const int q = k - n;
  if (std::abs(q) > m || k > m) {
    std::string text = sign + d.substr(0, 1);
    if (n > 1) text += "." + d.substr(1);
    const int e = k - 1;
    std::string magnitude = std::to_string(std::abs(e));
    if (magnitude.size() < 2) magnitude = "0" + magnitude;
    return text + exponent_letter + (e < 0 ? "-" : "+") + magnitude;
  }
  if (k >= n) return sign + d + std::string(static_cast<std::size_t>(k - n), '0');
  if (k > 0) {
    const auto whole = static_cast<std::size_t>(k);
    return sign + d.substr(0, whole) + "." + d.substr(whole);
  }
  return sign + "." + std::string(static_cast<std::size_t>(-k), '0') + d;
}

}  // namespace

std::string reference_number_text(float x) { return free_format(x, 7, 'E'); }
std::string reference_number_text(double x) { return free_format(x, 16, 'D'); }

std::optional<std::string> reference_field(std::string_view pattern, double x) {
  std::size_t i = 0;
  int before = 0;
  int after = 0;
  for (; i < pattern.size() && pattern[i] == '#'; ++i) ++before;
  const bool point = i < pattern.size() && pattern[i] == '.';
  if (point) {
    for (++i; i < pattern.size() && pattern[i] == '#'; ++i) ++after;
  }
  if (i != pattern.size() || (before == 0 && after == 0)) {
    throw std::invalid_argument("not one number field");
  }

  const RefForm form = reference_decimal_form(x);
  const bool s = form.negative;
  const int m = form.point + after;
  const RefForm rounded = reference_round_digits(form, m);
  const bool shown_as_zero = m < 0 || rounded.digits == "0";
  const int whole = shown_as_zero ? 0 : std::max(rounded.point, 0);
  const int n = static_cast<int>(rounded.digits.size());

  std::string integer_digits;
  for (int j = 0; j < whole; ++j) {
    integer_digits += j < n ? rounded.digits[static_cast<std::size_t>(j)] : '0';
  }
  const std::string minus = s ? "-" : "";
  const int needed = whole + (s ? 1 : 0);
  std::string text;
  if (needed <= before) {
    const int room = before - needed;
    if (whole == 0 && room >= 1) {
      text = std::string(static_cast<std::size_t>(room - 1), ' ') + minus + "0";
    } else {
      text = std::string(static_cast<std::size_t>(room), ' ') + minus + integer_digits;
    }
  } else {
    if (needed - before > 4) return std::nullopt;
    text = "%" + minus + integer_digits;
  }
  if (point) {
    text += ".";
    std::string fraction;
    if (!shown_as_zero) {
      const int k = rounded.point;
      if (k < 0) fraction = std::string(static_cast<std::size_t>(std::min(after, -k)), '0');
      if (n > whole) fraction += rounded.digits.substr(static_cast<std::size_t>(whole));
    }
    if (static_cast<int>(fraction.size()) > after) throw std::logic_error("fraction too long");
    fraction += std::string(static_cast<std::size_t>(after) - fraction.size(), '0');
    text += fraction;
  }
  return text;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string fitted(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, std::min(text.size(), width)));
  field.resize(width, ' ');
  return field;
}

}  // namespace tarnweld::exhaustive
