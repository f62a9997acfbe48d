#include "text/big_integer.h"

#include <cstddef>

namespace tarnweld {
namespace {

void trim(BigInteger& v) {
  while (!v.limbs.empty() && v.limbs.back() == 0) v.limbs.pop_back();
}

}  // namespace

BigInteger big_integer(u128 value) {
  BigInteger v;
  while (value != 0) {
    v.limbs.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
  return v;
}

void multiply(BigInteger& v, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : v.limbs) {
    const std::uint64_t cell = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(cell);
    carry = cell >> 32;
  }
  if (carry != 0) v.limbs.push_back(static_cast<std::uint32_t>(carry));
  trim(v);
}

void multiply_by_power_of_ten(BigInteger& v, int n) {
  constexpr int kStep = 9;  // 10^9 is the largest power of ten in a limb
  for (; n >= kStep; n -= kStep) multiply(v, static_cast<std::uint32_t>(power_of_ten(kStep)));
  multiply(v, static_cast<std::uint32_t>(power_of_ten(n)));
}

BigInteger product(const BigInteger& a, const BigInteger& b) {
  BigInteger result;
  result.limbs.assign(a.limbs.size() + b.limbs.size(), 0U);
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs.size(); ++j) {
      const std::uint64_t cell =
          static_cast<std::uint64_t>(a.limbs[i]) * b.limbs[j] + result.limbs[i + j] + carry;
      result.limbs[i + j] = static_cast<std::uint32_t>(cell);
      carry = cell >> 32;
    }
    result.limbs[i + b.limbs.size()] = static_cast<std::uint32_t>(carry);
  }
  trim(result);
  return result;
}

void shift_left(BigInteger& v, int bits) {
  if (v.limbs.empty() || bits == 0) return;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  v.limbs.insert(v.limbs.begin(), whole, 0U);
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::size_t i = whole; i < v.limbs.size(); ++i) {
      const std::uint32_t limb = v.limbs[i];
      v.limbs[i] = (limb << part) | carry;
      carry = limb >> (32 - part);
    }
    if (carry != 0) v.limbs.push_back(carry);
  }
}

void add(BigInteger& a, const BigInteger& b) {
  if (a.limbs.size() < b.limbs.size()) a.limbs.resize(b.limbs.size(), 0U);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    const std::uint64_t sum = a.limbs[i] + carry + (i < b.limbs.size() ? b.limbs[i] : 0U);
    a.limbs[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) a.limbs.push_back(static_cast<std::uint32_t>(carry));
}

void subtract(BigInteger& a, const BigInteger& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    std::int64_t difference =
        static_cast<std::int64_t>(a.limbs[i]) - borrow - (i < b.limbs.size() ? b.limbs[i] : 0);
    borrow = difference < 0 ? 1 : 0;
    if (difference < 0) difference += (1LL << 32);
    a.limbs[i] = static_cast<std::uint32_t>(difference);
  }
  trim(a);
}

int compare(const BigInteger& a, const BigInteger& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace tarnweld
