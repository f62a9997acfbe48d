// The frequency texts written from the BCD values in whole numbers: a VOR,
// ILS or communication record's from the hundredths, an NDB's from its
// whole number; each the same text as the free-format number text of the
// frequency, without its blank.
#include <gtest/gtest.h>

#include "scenery/field_decoders.h"
#include "text/number_text.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

TEST(RadioFrequencyTextTest, HundredthsWithoutTrailingZero) {
  struct Case {
    float lower;
    float upper;
    const char* text;
  };
  const Case cases[] = {
      {90.0f, 13.0f, "113.9"},    {5.0f, 13.0f, "113.05"},
      {55.0f, 9.0f, "109.55"},    {0.0f, 8.0f, "108"},  // no hundredths: no point
      {0.0f, 0.0f, "100"},                              // the lowest
      {10.0f, 0.0f, "100.1"},     {99.0f, 99.0f, "199.99"},
      {165.0f, 165.0f, "266.65"},  // nibbles above 9: 265 + 1.65, the highest
      {100.0f, 17.0f, "118"},      // 117 + 1.00
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lower " << c.lower << ", upper " << c.upper);
    EXPECT_EQ(radio_frequency_text(c.lower, c.upper), c.text);
  }
}

// Values that no BCD byte gives take the number text of the frequency.
TEST(RadioFrequencyTextTest, OtherValuesTakeTheNumberText) {
  struct Case {
    float lower;
    float upper;
    const char* text;
  };
  const Case cases[] = {
      {1.5f, 13.0f, "113.015"},  // (11300 + 1.5) / 100
      {-1.0f, 13.0f, "112.99"},  // (11300 - 1) / 100
      {0.0f, 900.0f, "1000"},
      {166.0f, 0.0f, "101.66"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lower " << c.lower << ", upper " << c.upper);
    EXPECT_EQ(radio_frequency_text(c.lower, c.upper), c.text);
  }
}

TEST(RadioFrequencyTextTest, AgreesWithTheNumberTextOfTheFrequency) {
  for (int upper = 0; upper <= 165; upper += 11) {
    for (int lower = 0; lower <= 165; ++lower) {
      const auto l = static_cast<float>(lower);
      const auto u = static_cast<float>(upper);
      SCOPED_TRACE(testing::Message() << "lower " << lower << ", upper " << upper);
      EXPECT_EQ(radio_frequency_text(l, u), trim_blanks(number_text(radio_frequency(l, u))));
    }
  }
}

TEST(NdbFrequencyTextTest, WholeNumberWithoutBlank) {
  struct Case {
    float lower;
    float upper;
    const char* text;
  };
  const Case cases[] = {
      {50.0f, 3.0f, "350"},
      {0.0f, 0.0f, "0"},  // the lowest: no digit dropped
      {7.0f, 0.0f, "7"},
      {0.0f, 1.0f, "100"},
      {165.0f, 165.0f, "16665"},  // nibbles above 9, the highest
      // Values that no BCD byte gives take the number text.
      {1.5f, 3.0f, "301.5"},
      {-1.0f, 0.0f, "-1"},
      {166.0f, 0.0f, "166"},
      {0.0f, 1e5f, "10000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lower " << c.lower << ", upper " << c.upper);
    EXPECT_EQ(ndb_frequency_text(c.lower, c.upper), c.text);
  }
}

TEST(NdbFrequencyTextTest, AgreesWithTheNumberTextOfTheFrequency) {
  for (int upper = 0; upper <= 165; ++upper) {
    for (int lower = 0; lower <= 165; ++lower) {
      const auto l = static_cast<float>(lower);
      const auto u = static_cast<float>(upper);
      ASSERT_EQ(ndb_frequency_text(l, u), trim_blanks(number_text(100.0 * u + l)))
          << "lower " << lower << ", upper " << upper;
    }
  }
}

}  // namespace
}  // namespace tarnweld
