// A value rounded for a number field: the worked examples, and the roads of
// field_number held to the rule as written, the digit string rounded by
// round_digits.
#include "text/field_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tarnweld {
namespace {

// The value units * 10^scale with the units' trailing zeros moved into the
// scale, so that two ways of writing one value compare equal; a zero keeps
// the field's scale.
std::string canonical(FieldNumber n) {
  if (n.units != 0) {
    while (n.units % 10 == 0) {
      n.units /= 10;
      ++n.scale;
    }
  }
  return std::string(n.negative ? "-" : "+") + std::to_string(n.units) + "e" +
         std::to_string(n.scale);
}

struct Case {
  double x;
  int places;
  const char* shown;  // canonical
};

TEST(FieldNumberTest, WorkedExamples) {
  const Case cases[] = {
      {12.25, 1, "+123e-1"},                      // a half goes up
      {static_cast<float>(12.35), 1, "+124e-1"},  // 12.3500003...
      {static_cast<float>(99.95), 1, "+999e-1"},  // 99.9499969...: down
      {16384.5, 4, "+163845e-1"},
      {65535 + 255.0 / 256, 4, "+655359961e-4"},
      {12345.67895, 4, "+12345679e-3"},  // 12345.6789499...: its 16 digits end in 5
      {-0.00004, 4, "-0e-4"},            // shown as zero, the sign kept
      {-0.0, 4, "+0e-4"},                // a zero is not negative
      {0.5, 0, "+1e0"},
      {0.04, 1, "+0e-1"},
      {999.95, 1, "+1e3"},   // the carry makes a new digit
      {1e300, 4, "+1e300"},  // the 16 digits end before the places
      {0.5, 20, "+5e-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(canonical(field_number(c.x, c.places)), c.shown) << c.x << " to " << c.places;
    EXPECT_EQ(canonical(detail::field_number_by_digits(c.x, c.places)), c.shown)
        << c.x << " to " << c.places;
  }
}

// The values the system's fields meet, the ends of the road of few bits
// (24 and 25 significant bits, values just below and at 2^24, 7 and 8
// places) and doubles of every size, each in fields of 0 to 10 and 24
// places.
std::vector<double> road_values() {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                0.05,
                                -0.04,
                                1e-9,
                                999.95,
                                99999.99995,
                                16777215.0,
                                16777216.0,
                                16777215.5,
                                8388607.75,
                                std::ldexp(16777215.0, -30),
                                std::ldexp(33554431.0, -30),
                                std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<double>::denorm_min(),
                                1e300,
                                -1e-300};
  std::mt19937_64 random(9);
  for (int i = 0; i < 4000; ++i) {
    values.push_back(static_cast<double>(random() % (65536ULL * 256)) / 256.0);  // grid values
    values.push_back(-static_cast<double>(random() % 10'000'000));               // whole numbers
    const auto word = static_cast<double>(random() % 65536);
    values.push_back(static_cast<double>(static_cast<float>(word * 256 / 1852)));  // ranges
    values.push_back(static_cast<double>(static_cast<float>(word / 3)));           // courses
    // Singles of random bits, of every size a single has.
    const auto single = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(single)) values.push_back(static_cast<double>(single));
    // 24 and 25 significant bits at every scale around the field's places.
    const int exponent = -static_cast<int>(random() % 60);
    values.push_back(std::ldexp(static_cast<double>(random() % (1 << 24)), exponent));
    values.push_back(std::ldexp(static_cast<double>((1 << 24) + random() % (1 << 24)), exponent));
    values.push_back(
        std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 90)));
  }
  return values;
}

TEST(FieldNumberTest, RoadsAgreeWithTheDigitString) {
  const std::vector<double> values = road_values();
  for (const int places : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 24}) {
    for (const double x : values) {
      ASSERT_EQ(canonical(field_number(x, places)),
                canonical(detail::field_number_by_digits(x, places)))
          << std::hexfloat << x << " to " << places << " places";
      ASSERT_EQ(canonical(field_number_of_digits(decimal_digits(x), places)),
                canonical(detail::field_number_by_digits(x, places)))
          << std::hexfloat << x << " to " << places << " places, by the 16 digits";
      // A single takes the road of its own bits.
      if (const auto single = static_cast<float>(x); static_cast<double>(single) == x) {
        ASSERT_EQ(canonical(field_number(single, places)),
                  canonical(detail::field_number_by_digits(x, places)))
            << std::hexfloat << x << " to " << places << " places, as a single";
      }
    }
  }
}

// Next to the halfway points of the field's last place, where the 16
// digits' own rounding could carry a value over: singles just below and
// at them, for every field the system has (0 to 4 places) and up to 7, by
// the road of a single's bits and by its widening.
TEST(FieldNumberTest, SinglesNextToHalfwayPoints) {
  std::mt19937_64 random(10);
  for (int places = 0; places <= 7; ++places) {
    for (int i = 0; i < 20000; ++i) {
      const double halfway =
          (static_cast<double>(random() % 2'000'000) + 0.5) / std::pow(10.0, places);
      auto x = static_cast<float>(halfway);
      for (int step = 0; step < 3; ++step) {
        ASSERT_EQ(canonical(field_number(x, places)),
                  canonical(detail::field_number_by_digits(x, places)))
            << std::hexfloat << x << " to " << places << " places";
        ASSERT_EQ(canonical(field_number(static_cast<double>(x), places)),
                  canonical(detail::field_number_by_digits(x, places)))
            << std::hexfloat << x << " to " << places << " places, widened";
        x = std::nextafter(x, 0.0F);
      }
    }
  }
}

}  // namespace
}  // namespace tarnweld
