// A small unsigned big integer, for the decimal form's road where 128 bits
// do not hold the scaled value: only the operations that road needs.
//
// The limbs are 32-bit, least significant first, with no zero limb at the
// top (the value zero has none). Example: 2^32 + 5 is the limbs {5, 1}.
#pragma once

#include <cstdint>
#include <vector>

#include "text/powers_of_ten.h"

namespace tarnweld {

struct BigInteger {
  std::vector<std::uint32_t> limbs;
};

[[nodiscard]] BigInteger big_integer(u128 value);

// v *= factor.
void multiply(BigInteger& v, std::uint32_t factor);
// v *= 10^n, for n >= 0.
void multiply_by_power_of_ten(BigInteger& v, int n);
// a * b.
[[nodiscard]] BigInteger product(const BigInteger& a, const BigInteger& b);
// v *= 2^bits, for bits >= 0.
void shift_left(BigInteger& v, int bits);
// a += b.
void add(BigInteger& a, const BigInteger& b);
// a -= b. Precondition: a >= b.
void subtract(BigInteger& a, const BigInteger& b);
// -1, 0 or 1 as a is below, equal to or above b.
[[nodiscard]] int compare(const BigInteger& a, const BigInteger& b);

}  // namespace tarnweld
