// Random values of every magnitude, and values picked where rounding is
// hardest (next to powers of ten and to the halfway points of the digits
// kept), through the decimal form, the rounding of its digits, the
// free-format number text, number fields of every shape and whole listing
// lines. Every generator is seeded from its chunk's number, so a failure
// comes back on every run.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "exhaustive/program_output.h"
#include "exhaustive/reference.h"
#include "exhaustive/sweep.h"
#include "output/listing_file.h"
#include "text/big_digits.h"
#include "text/decimal_form.h"
#include "text/number_text.h"
#include "text/round_digits.h"

namespace tarnweld::exhaustive {
namespace {

constexpr std::size_t kChunkSize = 65536;

std::mt19937_64 generator_for(std::uint64_t test_seed, std::size_t chunk) {
  return std::mt19937_64(test_seed + chunk * 0x9E3779B97F4A7C15ULL);
}

int uniform(std::mt19937_64& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// A finite value with random bits: every exponent equally likely.
double random_double(std::mt19937_64& random) {
  for (;;) {
    const auto x = std::bit_cast<double>(random());
    if (std::isfinite(x)) return x;
  }
}

float random_single(std::mt19937_64& random) {
  for (;;) {
    const auto x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(x)) return x;
  }
}

// A decimal number of `digits` random digits, the first not 0.
std::string random_digits(std::mt19937_64& random, int digits) {
  std::string text(1, static_cast<char>('1' + uniform(random, 0, 8)));
  for (int i = 1; i < digits; ++i) text += static_cast<char>('0' + uniform(random, 0, 9));
  return text;
}

// The double (single) nearest a decimal that lies halfway between two
// numbers of `digits` significant digits: d1 ... dn 5 * 10^exponent.
double halfway_double(std::mt19937_64& random, int digits, int exponent) {
  const std::string text = random_digits(random, digits) + "5e" + std::to_string(exponent);
  return std::strtod(text.c_str(), nullptr);
}

float halfway_single(std::mt19937_64& random, int digits, int exponent) {
  const std::string text = random_digits(random, digits) + "5e" + std::to_string(exponent);
  return std::strtof(text.c_str(), nullptr);
}

// x and its neighbours, `steps` representable values to either side.
template <class T>
std::vector<T> neighbourhood(T x, int steps) {
  std::vector<T> values{x};
  T below = x;
  T above = x;
  for (int i = 0; i < steps; ++i) {
    below = std::nextafter(below, -std::numeric_limits<T>::infinity());
    above = std::nextafter(above, std::numeric_limits<T>::infinity());
    values.push_back(below);
    values.push_back(above);
  }
  std::vector<T> finite;
  for (const T v : values) {
    if (std::isfinite(v)) finite.push_back(v);
  }
  return finite;
}

template <class T>
void check_number_text(T x, Mismatches& found) {
  found.check(bits_of(x), reference_number_text(x), number_text(x));
}

std::string shown(const DecimalForm& form) {
  return std::string(form.negative ? "-" : "+") + "0." + std::string(form.digit_string()) + "E" +
         std::to_string(form.point);
}

std::string shown(const RefForm& form) {
  return std::string(form.negative ? "-" : "+") + "0." + form.digits + "E" +
         std::to_string(form.point);
}

TEST(RandomNumberTextTest, RandomSinglesOfEveryMagnitude) {
  const Mismatches mismatches = sweep(32, [](std::size_t chunk, Mismatches& found) {
    auto random = generator_for(1, chunk);
    for (std::size_t i = 0; i < kChunkSize; ++i) check_number_text(random_single(random), found);
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(RandomNumberTextTest, RandomDoublesOfEveryMagnitude) {
  const Mismatches mismatches = sweep(32, [](std::size_t chunk, Mismatches& found) {
    auto random = generator_for(2, chunk);
    for (std::size_t i = 0; i < kChunkSize; ++i) check_number_text(random_double(random), found);
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(RandomNumberTextTest, SinglesNextToPowersOfTenAndHalfwayPoints) {
  // Chunk 0: the singles around every power of ten. Others: singles next to
  // the points halfway between 7-digit decimals (where the text's rounding
  // decides) and between 16-digit ones (where the decimal form's does).
  const Mismatches mismatches = sweep(9, [](std::size_t chunk, Mismatches& found) {
    if (chunk == 0) {
      for (int j = -45; j <= 38; ++j) {
        const std::string power = "1e" + std::to_string(j);
        for (const float x : neighbourhood(std::strtof(power.c_str(), nullptr), 8)) {
          check_number_text(x, found);
          check_number_text(-x, found);
        }
      }
      return;
    }
    auto random = generator_for(3, chunk);
    for (std::size_t i = 0; i < kChunkSize / 8; ++i) {
      const bool text_rounding = i % 2 == 0;
      const int digits = text_rounding ? 7 : 16;
      const float x = halfway_single(random, digits, uniform(random, -46, 38) - digits);
      for (const float y : neighbourhood(x, 2)) check_number_text(y, found);
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(RandomNumberTextTest, DoublesNextToPowersOfTenAndHalfwayPoints) {
  const Mismatches mismatches = sweep(9, [](std::size_t chunk, Mismatches& found) {
    if (chunk == 0) {
      for (int j = -324; j <= 308; ++j) {
        const std::string power = "1e" + std::to_string(j);
        for (const double x : neighbourhood(std::strtod(power.c_str(), nullptr), 8)) {
          check_number_text(x, found);
          check_number_text(-x, found);
        }
      }
      return;
    }
    auto random = generator_for(4, chunk);
    for (std::size_t i = 0; i < kChunkSize / 8; ++i) {
      // Halfway between 16-digit decimals; sometimes between 15-digit ones,
      // where a carry through nines is likelier.
      const int digits = i % 4 == 0 ? 15 : 16;
      const double x = halfway_double(random, digits, uniform(random, -324, 308) - digits);
      for (const double y : neighbourhood(x, 2)) check_number_text(y, found);
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(RandomDecimalFormTest, DecimalFormAndItsRoundingOfRandomValues) {
  const Mismatches mismatches = sweep(8, [](std::size_t chunk, Mismatches& found) {
    auto random = generator_for(5, chunk);
    for (std::size_t i = 0; i < kChunkSize / 2; ++i) {
      const int m = uniform(random, -2, 17);
      const std::string to_m = " to " + std::to_string(m) + " digits";
      // Doubles and singles, of random bits or next to a halfway point.
      const double x =
          i % 2 == 0 ? random_double(random)
                     : halfway_double(random, uniform(random, 1, 16), uniform(random, -40, 40));
      const RefForm form = reference_decimal_form(x);
      found.check(bits_of(x), shown(form), shown(decimal_form(x)));
      // The big-integer road, which decimal_form takes only for values that
      // 128 bits do not hold, must agree on every value.
      found.check(bits_of(x) + " by big integers", shown(form), shown(form_of(big_digits(x))));
      found.check(bits_of(x) + to_m, shown(reference_round_digits(form, m)),
                  shown(round_digits(decimal_form(x), m)));

      const float s = i % 2 == 0
                          ? random_single(random)
                          : halfway_single(random, uniform(random, 1, 8), uniform(random, -20, 20));
      const RefForm single_form = reference_decimal_form(s);
      found.check(bits_of(s), shown(single_form), shown(decimal_form(s)));
      found.check(bits_of(s) + to_m, shown(reference_round_digits(single_form, m)),
                  shown(round_digits(decimal_form(s), m)));
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(RandomDecimalFormTest, RoundDigitsOfRandomDigitStrings) {
  // Digit strings heavy in nines and fives, so that carries run far and
  // the digit behind the kept ones is often exactly 5.
  const Mismatches mismatches = sweep(4, [](std::size_t chunk, Mismatches& found) {
    auto random = generator_for(6, chunk);
    for (std::size_t i = 0; i < kChunkSize; ++i) {
      const int n = uniform(random, 1, kFormDigits);
      std::string digits;
      for (int j = 0; j < n; ++j) {
        const int pick = uniform(random, 0, 3);
        digits += pick == 0   ? '9'
                  : pick == 1 ? '5'
                              : static_cast<char>('0' + uniform(random, 0, 9));
      }
      if (digits.front() == '0') digits.front() = '1';
      while (digits.back() == '0') digits.pop_back();
      DecimalForm form;
      form.negative = uniform(random, 0, 1) == 1;
      form.count = static_cast<int>(digits.size());
      std::copy(digits.begin(), digits.end(), form.digits.begin());
      form.point = uniform(random, -20, 20);
      const int m = uniform(random, -2, 17);
      found.check(shown(form) + " to " + std::to_string(m) + " digits",
                  shown(reference_round_digits({form.negative, digits, form.point}, m)),
                  shown(round_digits(form, m)));
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

// A number field of P positions before the point and F digits behind it.
std::string field_pattern(int before, bool point, int after) {
  return std::string(static_cast<std::size_t>(before), '#') + (point ? "." : "") +
         std::string(static_cast<std::size_t>(after), '#');
}

TEST(RandomNumberFieldTest, FieldsOfRandomShapesWithRandomValues) {
  const Mismatches mismatches = sweep(8, [](std::size_t chunk, Mismatches& found) {
    auto random = generator_for(7, chunk);
    MemoryListing listing;
    for (std::size_t i = 0; i < kChunkSize; ++i) {
      const int before = uniform(random, 0, 10);
      const int after = uniform(random, 0, 10);
      // A field needs a position: "." alone is a literal.
      const bool point = after > 0 || before == 0 || uniform(random, 0, 1) == 1;
      if (before == 0 && after == 0) continue;
      const std::string pattern = field_pattern(before, point, after);

      double x = 0;
      const int kind = uniform(random, 0, 19);
      if (kind == 0) {
        x = random_double(random);
      } else if (kind < 10) {
        // Magnitudes around the field: fitting, a little too wide, or
        // shown as zero.
        const double exponent =
            std::uniform_real_distribution<double>(-after - 3.0, before + 3.0)(random);
        x = std::pow(10.0, exponent);
      } else {
        // Next to a point halfway between two values the field can show.
        const int digits = std::min(uniform(random, 1, before + after + 1), 16);
        x = neighbourhood(halfway_double(random, digits, -after - 1 + uniform(random, -1, 1)),
                          2)[static_cast<std::size_t>(uniform(random, 0, 4))];
      }
      if (uniform(random, 0, 2) == 0) x = -x;
      const bool single =
          uniform(random, 0, 1) == 1 && std::fabs(x) <= std::numeric_limits<float>::max();
      const TemplateValue value = single ? TemplateValue(static_cast<float>(x)) : TemplateValue(x);
      if (single) x = static_cast<float>(x);

      const std::string what =
          pattern + " with " + (single ? bits_of(static_cast<float>(x)) : bits_of(x));
      const std::string& written = listing.filled(pattern, value);
      const std::optional<std::string> expected = reference_field(pattern, x);
      if (expected) {
        found.check(what, *expected + "\r\n", written);
      } else if (!written.starts_with("%") || !written.ends_with("\r\n")) {
        found.add(what + ": expected a text behind \"%\", got \"" + written + "\"");
      }
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

TEST(RandomListingLineTest, LinesOfRandomEntriesJoinTheirFields) {
  const char* const types[] = {"NDB", "VOR", "ILS", "OM ", "MM ", "IM ", "COM"};
  const char* const frequencies[] = {"350", "113.9", "16665", "266.65", " n/a", "121", ""};
  const Mismatches mismatches = sweep(2, [&](std::size_t chunk, Mismatches& found) {
    auto random = generator_for(8, chunk);
    MemoryListing listing;
    for (std::size_t i = 0; i < kChunkSize; ++i) {
      NavaidEntry entry;
      entry.sequence = static_cast<std::uint32_t>(uniform(random, 1, 1100));
      entry.type_text = types[uniform(random, 0, 6)];
      entry.north_256ths = static_cast<std::uint32_t>(uniform(random, 0, (1 << 24) - 1));
      entry.east_256ths = static_cast<std::uint32_t>(uniform(random, 0, (1 << 24) - 1));
      entry.range_word = static_cast<std::uint16_t>(uniform(random, 0, 65535));
      const float range_nm = nearest_single(rational(std::uint64_t{entry.range_word} * 256, 1852));
      entry.frequency_text = frequencies[uniform(random, 0, 6)];
      entry.course = nearest_single(rational(std::uint64_t(uniform(random, 0, 65535)), 3));
      entry.slope = nearest_single(rational(std::uint64_t(uniform(random, 0, 65535)), 9100));
      entry.line_shape = uniform(random, 0, 1) == 1 ? LineShape::kWithCourse : LineShape::kShort;

      // The listing's line: the fields with the blanks between them.
      std::string line = reference_field("###", static_cast<float>(entry.sequence)).value() +
                         "   " + fitted(entry.type_text, 5) + "   " +
                         reference_field("#####.####", entry.north_256ths / 256.0).value() + "   " +
                         reference_field("#####.####", entry.east_256ths / 256.0).value() + "   " +
                         reference_field("###.#", range_nm).value() + "     " +
                         fitted(entry.frequency_text, 8) + "   ";
      if (entry.line_shape == LineShape::kWithCourse) {
        line += reference_field("###.##", entry.course).value() + "    " +
                reference_field("##.#", entry.slope).value();
      }
      listing.written().clear();
      write_listing_line(listing.channel(), entry);
      found.check("line of record " + std::to_string(entry.sequence), line + "\r\n",
                  listing.written());
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

}  // namespace
}  // namespace tarnweld::exhaustive
