// The values of the scenery file's 73-byte header, decoded from memory.
#include "scenery/scenery_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "errors/run_error.h"
#include "support/raised_error.h"

namespace tarnweld {
namespace {

using support::error_of;

using HeaderBytes = std::array<std::uint8_t, kHeaderSize>;

// A header whose bytes that are not read hold 0xEE, so that a field read at
// the wrong offset shows; the fields under test are set by the caller.
HeaderBytes junk_header() {
  HeaderBytes bytes;
  bytes.fill(0xEE);
  return bytes;
}

void put_word(HeaderBytes& bytes, std::size_t offset, std::uint16_t word) {
  bytes[offset] = static_cast<std::uint8_t>(word & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

void put_four(HeaderBytes& bytes, std::size_t offset, const std::array<std::uint8_t, 4>& four) {
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = four[i];
}

TEST(SceneryHeader, SectionWordsAreLittleEndianAtOffsetsEightAndTen) {
  HeaderBytes bytes = junk_header();
  bytes[8] = 0x49;  // 73
  bytes[9] = 0x00;
  bytes[10] = 0x34;  // 0x1234
  bytes[11] = 0x12;
  const SceneryHeader header = decode_scenery_header(bytes);
  EXPECT_EQ(header.section_start, 73);
  EXPECT_EQ(header.section_end, 0x1234);
}

TEST(SectionSize, EndMinusStartMinusOne) {
  struct Case {
    std::uint16_t start;
    std::uint16_t end;
    long expected;
  };
  const Case cases[] = {
      {73, 114, 40},      {73, 83, 9},     // the smallest section that is walked
      {73, 82, 8},        {100, 100, -1},  // equal words
      {0, 0, -1},         {100, 50, -51},  // end below start
      {65535, 0, -65536}, {0, 65535, 65534}, {0, 10, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " end " << c.end);
    HeaderBytes bytes = junk_header();
    put_word(bytes, 8, c.start);
    put_word(bytes, 10, c.end);
    EXPECT_EQ(section_size(decode_scenery_header(bytes)), c.expected);
  }
}

TEST(SceneryHeader, CenterHasSixteenFractionBitsAndShiftedWholePart) {
  struct Case {
    std::array<std::uint8_t, 4> field;
    double expected;
  };
  const Case cases[] = {
      {{0x00, 0x80, 0x00, 0x00}, 16384.5},
      {{0x00, 0x00, 0x00, 0xC0}, 0.0},
      {{0xFF, 0xFF, 0xFF, 0xBF}, 65535.0 + 65535.0 / 65536.0},
      {{0x00, 0x00, 0xFF, 0xFF}, 16383.0},
  };
  // A distinct value in the other field: east and north must not be swapped.
  const std::array<std::uint8_t, 4> other = {0x00, 0x40, 0x01, 0x00};  // 16385.25
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expected " << c.expected);
    HeaderBytes east_bytes = junk_header();
    put_four(east_bytes, 26, c.field);
    put_four(east_bytes, 30, other);
    const SceneryHeader east = decode_scenery_header(east_bytes);
    EXPECT_EQ(east.center_east, c.expected);
    EXPECT_EQ(east.center_north, 16385.25);

    HeaderBytes north_bytes = junk_header();
    put_four(north_bytes, 26, other);
    put_four(north_bytes, 30, c.field);
    const SceneryHeader north = decode_scenery_header(north_bytes);
    EXPECT_EQ(north.center_north, c.expected);
    EXPECT_EQ(north.center_east, 16385.25);
  }
}

TEST(SceneryRangeNm, RangeWordInUnitsOf256Metres) {
  struct Case {
    std::uint16_t word;
    float expected;
  };
  const Case cases[] = {
      {1852, 256.0f},
      {0, 0.0f},
      // 65535 * 256 / 1852 = 9058.8229...; the single nearest it.
      {65535, 9058.833984375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "range word " << c.word);
    HeaderBytes bytes = junk_header();
    put_word(bytes, 34, c.word);
    const SceneryHeader header = decode_scenery_header(bytes);
    EXPECT_EQ(header.range_word, c.word);
    EXPECT_EQ(scenery_range_nm(header), c.expected);
  }
}

TEST(SceneryHeader, TitleIsThirtyBytesAtOffset42AsStored) {
  HeaderBytes bytes = junk_header();
  // Zero bytes, control bytes, bytes above 0x7F and trailing blanks all stay.
  const std::string title(
      "Manhattan\0\x01\x1A\r\n\xE4\xFF"
      "tail    end    ",
      30);
  ASSERT_EQ(title.size(), kTitleSize);
  for (std::size_t i = 0; i < kTitleSize; ++i) bytes[42 + i] = static_cast<std::uint8_t>(title[i]);
  bytes[41] = 'X';  // the neighbours are not part of the title
  bytes[72] = 'Y';
  const SceneryHeader header = decode_scenery_header(bytes);
  EXPECT_EQ(std::string(header.scenery_title.data(), header.scenery_title.size()), title);
}

TEST(SceneryHeader, ZeroHeaderGivesZeroSectionWordsAndShiftedCenter) {
  // What an empty or missing scenery file reads as.
  HeaderBytes bytes{};
  const SceneryHeader header = decode_scenery_header(bytes);
  EXPECT_EQ(header.section_start, 0);
  EXPECT_EQ(header.section_end, 0);
  EXPECT_EQ(section_size(header), -1);
  EXPECT_EQ(header.center_east, 16384.0);
  EXPECT_EQ(header.center_north, 16384.0);
  EXPECT_EQ(scenery_range_nm(header), 0.0f);
  EXPECT_EQ(std::string(header.scenery_title.data(), header.scenery_title.size()),
            std::string(kTitleSize, '\0'));
}

TEST(SceneryHeader, ShortFileStartReadsAsFollowedByZeroBytes) {
  // A file of 50 bytes: the title is its bytes at offsets 42 to 49 and 22
  // zero bytes.
  std::array<std::uint8_t, 50> file{};
  file.fill('t');
  file[8] = 73;
  file[9] = 0;
  const SceneryHeader header = scenery_header(file);
  EXPECT_EQ(header.section_start, 73);
  EXPECT_EQ(std::string(header.scenery_title.data(), header.scenery_title.size()),
            std::string(8, 't') + std::string(22, '\0'));
  // More than 73 bytes: the header is the first 73.
  std::array<std::uint8_t, 100> longer{};
  for (std::size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<std::uint8_t>(i);
  HeaderBytes first{};
  std::copy_n(longer.begin(), kHeaderSize, first.begin());
  const SceneryHeader from_longer = scenery_header(longer);
  const SceneryHeader from_first = decode_scenery_header(first);
  EXPECT_EQ(from_longer.section_end, from_first.section_end);
  EXPECT_EQ(from_longer.center_north, from_first.center_north);
  EXPECT_EQ(from_longer.scenery_title, from_first.scenery_title);
}

SceneryHeader with_section(std::uint16_t start, std::uint16_t end) {
  SceneryHeader header;
  header.section_start = start;
  header.section_end = end;
  return header;
}

TEST(SectionBounds, OffsetIsTheStartWordAndSizeLiesBetweenTheWords) {
  const SectionBounds bounds = section_bounds(with_section(73, 114));
  EXPECT_EQ(bounds.offset, 73U);
  EXPECT_EQ(bounds.size, 40U);
}

TEST(SectionBounds, LargestSectionIsTakenOneMoreIsOutOfStringSpace) {
  EXPECT_EQ(section_bounds(with_section(73, 73 + 29000 + 1)).size, 29000U);
  EXPECT_EQ(error_of([] { (void)section_bounds(with_section(73, 73 + 29001 + 1)); }),
            kOutOfStringSpace);
}

TEST(NavaidSection, BytesBeyondTheFileEndAreZeroBytes) {
  const NavaidSection read{1, 2, 3};
  EXPECT_EQ(navaid_section(read, 5), (NavaidSection{1, 2, 3, 0, 0}));
  EXPECT_EQ(navaid_section(read, 2), (NavaidSection{1, 2}));
  EXPECT_EQ(navaid_section({}, 2), (NavaidSection{0, 0}));
}

}  // namespace
}  // namespace tarnweld
