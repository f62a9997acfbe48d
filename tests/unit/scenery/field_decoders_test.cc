// The byte-string access rules and the field decoders of the scenery file.
#include "scenery/field_decoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/run_error.h"
#include "support/raised_error.h"

namespace tarnweld {
namespace {

using support::error_of;

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(ByteString s) { return Bytes(s.begin(), s.end()); }

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(TakeBytes, GivesAtMostCountBytesFromPosition) {
  const Bytes abc = {0x0A, 0x0B, 0x0C};
  struct Case {
    long position;
    long count;
    Bytes expected;
  };
  const Case cases[] = {
      {1, 3, {0x0A, 0x0B, 0x0C}},
      {2, 1, {0x0B}},
      {3, 2, {0x0C}},  // cut at the end of the string
      {1, 5, {0x0A, 0x0B, 0x0C}},
      {4, 1, {}},  // just behind the end
      {9, 2, {}},
      {1, 0, {}},
      {3, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " count " << c.count);
    EXPECT_EQ(bytes_of(take_bytes(abc, c.position, c.count)), c.expected);
  }
}

TEST(TakeBytes, EmptyStringGivesEmptyString) {
  EXPECT_TRUE(take_bytes(ByteString{}, 1, 2).empty());
}

TEST(TakeBytes, PositionBelowOneIsIllegalFunctionCall) {
  const Bytes abc = {1, 2, 3};
  EXPECT_EQ(error_of([&] { (void)take_bytes(abc, 0, 1); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([&] { (void)take_bytes(abc, -3, 1); }), kIllegalFunctionCall);
}

TEST(TakeBytes, NegativeCountIsIllegalFunctionCall) {
  const Bytes abc = {1, 2, 3};
  EXPECT_EQ(error_of([&] { (void)take_bytes(abc, 1, -1); }), kIllegalFunctionCall);
}

TEST(ByteValue, ValueOfFirstByteOnly) {
  struct Case {
    Bytes s;
    int expected;
  };
  const Case cases[] = {
      {{0x00}, 0}, {{0x7F}, 127}, {{0x80}, 128}, {{0xFF}, 255}, {{0x41, 0xFF, 0x12}, 0x41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first byte " << int{c.s[0]});
    EXPECT_EQ(byte_value(c.s), c.expected);
  }
}

TEST(ByteValue, EmptyStringIsIllegalFunctionCall) {
  EXPECT_EQ(error_of([] { (void)byte_value(ByteString{}); }), kIllegalFunctionCall);
}

TEST(FindText, FirstPositionOfWholeMatch) {
  struct Case {
    std::string s;
    std::string t;
    long expected;
  };
  const Case cases[] = {
      {"xxxxxxxxACxx", "AC", 9},
      {"xxxxxxxxACxxACxx", "AC", 9},  // the first occurrence counts
      {"AAC", "AC", 2},               // a false start does not hide the match behind it
      {"AC", "AC", 1},
      {"xA", "AC", 0},  // a match cut off by the end of s
      {"xxxxxxxxxxxx", "AC", 0},
      {"xxacxx", "AC", 0},  // case counts
      {"xxCAxx", "AC", 0},
      {"", "AC", 0},
      {"A", "AC", 0},  // t longer than s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("s \"" + c.s + "\" t \"" + c.t + "\"");
    EXPECT_EQ(find_text(text_bytes(c.s), text_bytes(c.t)), c.expected);
  }
}

TEST(FindText, MatchesBytesAboveSevenBits) {
  const Bytes s = {0x10, 0xE4, 0xFF, 0xE4, 0x00};
  const Bytes t = {0xE4, 0x00};
  EXPECT_EQ(find_text(s, t), 4);
}

TEST(WordValue, LittleEndianWordOfFirstTwoBytes) {
  struct Case {
    Bytes s;
    float expected;
  };
  const Case cases[] = {
      {{0x34, 0x12}, 4660.0f}, {{0xFF, 0xFF}, 65535.0f},
      {{0x00, 0x00}, 0.0f},    {{0x00, 0x80}, 32768.0f},
      {{0x14, 0x00}, 20.0f},   {{0x01, 0x02, 0x03}, 513.0f},  // a third byte is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expected " << c.expected);
    EXPECT_EQ(word_value(c.s), c.expected);
  }
}

TEST(WordValue, OneByteStringIsIllegalFunctionCall) {
  // The high byte is taken first, so the lone byte's value never comes back.
  const Bytes one = {0x34};
  EXPECT_EQ(error_of([&] { (void)word_value(one); }), kIllegalFunctionCall);
}

TEST(WordValue, EmptyStringIsIllegalFunctionCall) {
  EXPECT_EQ(error_of([] { (void)word_value(ByteString{}); }), kIllegalFunctionCall);
}

TEST(BcdValue, NibblesAreTakenWithoutDigitTest) {
  struct Case {
    std::uint8_t byte;
    float expected;
  };
  const Case cases[] = {
      {0x47, 47.0f},  {0x99, 99.0f}, {0x00, 0.0f}, {0x09, 9.0f}, {0xA0, 100.0f},  // upper nibble 10
      {0x1A, 20.0f},   // lower nibble 10 carries into the tens
      {0xFF, 165.0f},  // 15 * 10 + 15
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << int{c.byte});
    const Bytes s = {c.byte, 0x99};  // a second byte is ignored
    EXPECT_EQ(bcd_value(s), c.expected);
  }
}

TEST(BcdValue, EmptyStringIsIllegalFunctionCall) {
  EXPECT_EQ(error_of([] { (void)bcd_value(ByteString{}); }), kIllegalFunctionCall);
}

TEST(GridShift, StoredWordIsOffsetByQuarterOfGrid) {
  struct Case {
    float word;
    float expected;
  };
  const Case cases[] = {
      {0.0f, 16384.0f}, {1.0f, 16385.0f},     {49151.0f, 65535.0f}, {49152.0f, 0.0f},
      {49153.0f, 1.0f}, {65535.0f, 16383.0f}, {32768.0f, 49152.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "word " << c.word);
    EXPECT_EQ(grid_shift(c.word), c.expected);
  }
}

TEST(GridCoordinate, FractionByteAddsItsValueIn256ths) {
  struct Case {
    std::uint8_t fraction;
    Bytes word;
    double expected;
  };
  const Case cases[] = {
      {128, {0x00, 0x00}, 16384.5},
      {255, {0xFF, 0xFF}, 16383.0 + 255.0 / 256.0},
      {0, {0x00, 0xC0}, 0.0},
      {1, {0x00, 0xC0}, 1.0 / 256.0},
      {255, {0xFF, 0xBF}, 65535.0 + 255.0 / 256.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fraction " << int{c.fraction});
    const Bytes fraction = {c.fraction};
    EXPECT_EQ(grid_coordinate(fraction, c.word), c.expected);
    // The same value in whole 256ths, and its whole number a half up.
    EXPECT_EQ(grid_in_256ths(fraction, c.word), c.expected * 256);
    EXPECT_EQ(whole_grid_number(grid_in_256ths(fraction, c.word)),
              static_cast<std::uint32_t>(whole_grid_value(c.expected)));
  }
}

TEST(GridCoordinate, WordAloneIsWholeNumber) {
  struct Case {
    Bytes word;
    double expected;
  };
  const Case cases[] = {
      {{0x00, 0x00}, 16384.0},
      {{0x00, 0xC0}, 0.0},
      {{0xFF, 0xBF}, 65535.0},
      {{0xFF, 0xFF}, 16383.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expected " << c.expected);
    EXPECT_EQ(grid_coordinate(c.word), c.expected);
  }
}

TEST(GridCoordinate, ShortWordIsIllegalFunctionCall) {
  const Bytes fraction = {0x80};
  const Bytes one = {0x00};
  EXPECT_EQ(error_of([&] { (void)grid_coordinate(one); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([&] { (void)grid_coordinate(fraction, one); }), kIllegalFunctionCall);
}

TEST(GridCoordinate, MissingFractionByteIsIllegalFunctionCall) {
  const Bytes word = {0x00, 0x00};
  EXPECT_EQ(error_of([&] { (void)grid_coordinate(ByteString{}, word); }), kIllegalFunctionCall);
}

TEST(HeaderGridCoordinate, LowWordIsFractionHighWordIsShifted) {
  struct Case {
    Bytes field;
    double expected;
  };
  const Case cases[] = {
      {{0x00, 0x80, 0x00, 0x00}, 16384.5},  // low word 32768, high word 0
      {{0x00, 0x00, 0x00, 0xC0}, 0.0},
      {{0xFF, 0xFF, 0xFF, 0xBF}, 65535.0 + 65535.0 / 65536.0},
      {{0x01, 0x00, 0x00, 0x00}, 16384.0 + 1.0 / 65536.0},
      {{0x00, 0x00, 0xFF, 0xFF}, 16383.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expected " << c.expected);
    EXPECT_EQ(header_grid_coordinate(c.field), c.expected);
  }
}

TEST(HeaderGridCoordinate, ShortFieldIsIllegalFunctionCall) {
  const Bytes three = {0x00, 0x80, 0x00};
  EXPECT_EQ(error_of([&] { (void)header_grid_coordinate(three); }), kIllegalFunctionCall);
}

TEST(WholeGridValue, HalfGoesUp) {
  struct Case {
    double v;
    float expected;
  };
  const Case cases[] = {
      {16384.5, 16385.0f},
      {16384.0 + 127.0 / 256.0, 16384.0f},
      {16384.0 + 129.0 / 256.0, 16385.0f},
      {0.0, 0.0f},
      {0.5, 1.0f},  // not to the even neighbour
      {2.5, 3.0f},
      {255.0 / 256.0, 1.0f},
      {65535.0 + 128.0 / 256.0, 65536.0f},
      {65535.0 + 127.0 / 256.0, 65535.0f},
      // Not in whole 256ths, or 2^32 256ths and more: the floor's road.
      {0.5 - 1.0 / 1024, 0.0f},
      {2.5 + 1.0 / 1024, 3.0f},
      {16777215.0 + 255.0 / 256.0, 16777216.0f},  // the last in whole 256ths
      {16777216.5, 16777216.0f},                  // the first beyond (a single rounds it)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "v " << c.v);
    EXPECT_EQ(whole_grid_value(c.v), c.expected);
  }
}

TEST(RangeNauticalMiles, UnitsOf256MetresInNauticalMiles) {
  struct Case {
    float word;
    float expected;
  };
  const Case cases[] = {
      {0.0f, 0.0f},
      {1852.0f, 256.0f},
      // 65535 * 256 / 1852 = 9058.8229...; the single nearest it.
      {65535.0f, 9058.833984375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "word " << c.word);
    EXPECT_EQ(range_nautical_miles(c.word), c.expected);
  }
}

TEST(RadioFrequency, DoubleNearestHundredPlusUpperPlusHundredthsOfLower) {
  struct Case {
    float lower;
    float upper;
    double expected;
  };
  const Case cases[] = {
      {90.0f, 13.0f, 113.9}, {5.0f, 13.0f, 113.05},
      {0.0f, 8.0f, 108.0},   {165.0f, 165.0f, 266.65},  // nibbles above 9: 265 + 1.65
      {50.0f, 9.0f, 109.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expected " << c.expected);
    EXPECT_EQ(radio_frequency(c.lower, c.upper), c.expected);
  }
}

}  // namespace
}  // namespace tarnweld
