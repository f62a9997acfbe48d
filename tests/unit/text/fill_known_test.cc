// A template known when the program is built, filled with its fields'
// shapes built in, writes the line that the template read as it runs
// writes: numbers of every kind of road (fitting, negative, below 1, shown
// as zero, too wide), texts short and long.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "text/fill_template.h"
#include "text/short_text.h"

namespace tarnweld {
namespace {

// Fields of every shape the writers tell apart: no positions before the
// point, none after it, a point with no places, more than eight positions,
// more than four places.
constexpr auto kKnown =
    make_template<9>("###|\\   \\|#####.####|###.#|\\      \\|.##|#.|##########.#|##.#######");

std::string known(float a, const ShortText& b, double c, float d, std::string_view e, double f,
                  float g, double h, double i) {
  std::string line = "[";
  fill_known<kKnown>(line, a, b, c, d, e, f, g, h, i);
  return line;
}

std::string read(float a, const ShortText& b, double c, float d, std::string_view e, double f,
                 float g, double h, double i) {
  std::string line = "[";
  fill_template(line, kKnown.text, {a, b, c, d, e, f, g, h, i});
  return line;
}

TEST(FillKnownTest, WorkedExample) {
  EXPECT_EQ(known(7.0f, "NDB", 16384.5, 13.8228f, "113.9", 0.5, 2.5f, -3.25, 1.0 / 3),
            "[  7|NDB  |16384.5000| 13.8|113.9   |.50|3.|        -3.3| 0.3333333\r\n");
}

TEST(FillKnownTest, AgreesWithTheTemplateReadAsItRuns) {
  std::mt19937_64 random(14);
  const auto any = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  const char* const texts[] = {"", "NDB", "VOR123", "113.9", "0123456789ABCDEFGHIJ"};
  for (int n = 0; n < 20000; ++n) {
    // Magnitudes around each field's width, either sign, grid values in
    // 1/256 and values of many bits.
    const auto sign = [&] { return random() % 3 == 0 ? -1.0 : 1.0; };
    const auto a = static_cast<float>(sign() * std::floor(any(0, 1500)));
    const double c = random() % 2 == 0 ? static_cast<double>(random() % (1 << 24)) / 256
                                       : sign() * std::pow(10.0, any(-6, 7));
    const auto d = static_cast<float>(sign() * std::pow(10.0, any(-3, 4)));
    const double f = sign() * std::pow(10.0, any(-4, 1));
    const auto g = static_cast<float>(sign() * std::pow(10.0, any(-2, 2)));
    const double h = sign() * std::pow(10.0, any(-3, 12));
    const double i = sign() * std::pow(10.0, any(-9, 3));
    const ShortText b(texts[random() % 4]);
    const std::string_view e = texts[random() % 5];
    ASSERT_EQ(known(a, b, c, d, e, f, g, h, i), read(a, b, c, d, e, f, g, h, i))
        << a << " " << c << " " << d << " " << f << " " << g << " " << h << " " << i;
  }
}

}  // namespace
}  // namespace tarnweld
