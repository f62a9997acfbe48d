// The listing file's heading block and record lines, byte for byte.
#include "output/listing_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_channel.h"
#include "platform/files.h"
#include "scenery/navaid_entry.h"
#include "support/navaid_entries.h"

namespace tarnweld {
namespace {

constexpr std::string_view kColumnHeads =
    "No.   Type      FS North      FS East   Range    Freqency    Course   Slope";

// Blanks, "nm" below "Range" and a degree sign (0xF8) below "Course" and
// "Slope": positions 42-43, 65 and 74.
std::string units_line() {
  std::string line(74, ' ');
  line[41] = 'n';
  line[42] = 'm';
  line[64] = '\xF8';
  line[73] = '\xF8';
  return line;
}

// The lines of a listing; every line, the last included, ends with CR LF.
std::vector<std::string> lines_of(const std::string& listing) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < listing.size()) {
    const std::size_t end = listing.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "bytes behind the last line end: " << listing.substr(start);
      break;
    }
    lines.push_back(listing.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

struct Heading {
  std::string scenery_name = "nyc.sc1";
  float file_size = 980;
  std::string title = std::string("New York City") + std::string(17, ' ');
  double center_north = 16384.5;
  double center_east = 0;
  float range_nm = 256;
};

std::string heading_of(const Heading& h) {
  OutputFile file = memory_output();
  OutputChannel listing{&file, false, 0};
  write_listing_heading(listing, h.scenery_name, h.file_size, h.title, h.center_north,
                        h.center_east, h.range_nm);
  return file.buffer;
}

std::string line_of(const NavaidEntry& entry) {
  OutputFile file = memory_output();
  OutputChannel listing{&file, false, 0};
  write_listing_line(listing, entry);
  return file.buffer;
}

TEST(ListingHeading, TwelveLinesOfTheWorkedExample) {
  const Heading h;
  const std::string lines[] = {
      "Navaids of Scenery NYC.SC1            (980 Bytes)",
      h.title,
      "",
      " Scenery Center North :  16384.5000",
      "                East  :      0.0000",
      "                Range :    256.0 nm",
      "",
      std::string(49, '-'),
      "",
      std::string(kColumnHeads),
      units_line(),
      std::string(75, '-'),
  };
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  EXPECT_EQ(heading_of(h), expected);
}

TEST(ListingHeading, FixedLinesHaveTheirLengths) {
  const std::vector<std::string> lines = lines_of(heading_of(Heading{}));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0].size(), 49u);
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9].size(), 75u);
  EXPECT_EQ(lines[10].size(), 74u);
  EXPECT_EQ(lines[10].substr(41, 2), "nm");
  EXPECT_EQ(lines[10][64], '\xF8');
  EXPECT_EQ(lines[10][73], '\xF8');
  EXPECT_EQ(lines[11], std::string(75, '-'));
}

TEST(ListingHeading, UnderlineIsAsLongAsTitleLine) {
  struct Case {
    std::string scenery_name;
    float file_size;
    std::string title_line;
  };
  const Case cases[] = {
      {"nyc.sc1", 980, "Navaids of Scenery NYC.SC1            (980 Bytes)"},
      // A 12-character name and a 5-digit size: 56 characters.
      {"abcdefgh.sc1", 17234, "Navaids of Scenery ABCDEFGH.SC1            (17234 Bytes)"},
      // Only a to z change case; the byte 0xE4 stays.
      {"c:\\fs\\m\xE4p.sc1", 0, "Navaids of Scenery C:\\FS\\M\xE4P.SC1            (0 Bytes)"},
      // The size is a single: eight digits are rounded to seven, in exponent form.
      {"x.sc1", 16777216, "Navaids of Scenery X.SC1            (1.677722E+07 Bytes)"},
      {"d:\\flight\\scenery\\a_very_long_name_of_a_scenery.sc1", 123,
       "Navaids of Scenery D:\\FLIGHT\\SCENERY\\A_VERY_LONG_NAME_OF_A_SCENERY.SC1"
       "            (123 Bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title_line);
    Heading h;
    h.scenery_name = c.scenery_name;
    h.file_size = c.file_size;
    const std::vector<std::string> lines = lines_of(heading_of(h));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], c.title_line);
    EXPECT_EQ(lines[7], std::string(c.title_line.size(), '-'));
  }
}

TEST(ListingHeading, TitleLineIsThirtyBytesAsStored) {
  struct Case {
    const char* name;
    std::string title;
  };
  const Case cases[] = {
      {"blanks", std::string(30, ' ')},
      {"zero and control bytes", std::string("A\0B\x01\x1A\r\x7F\xF8 trailing blanks      ", 30)},
      {"zeros", std::string(30, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.title.size(), 30u);
    Heading h;
    h.title = c.title;
    const std::string heading = heading_of(h);
    const std::size_t first_end = heading.find("\r\n");
    ASSERT_NE(first_end, std::string::npos);
    EXPECT_EQ(heading.substr(first_end + 2, 32), c.title + "\r\n");
  }
}

TEST(ListingHeading, CenterAndRangeLines) {
  struct Case {
    double north;
    double east;
    float range_nm;
    const char* north_line;
    const char* east_line;
    const char* range_line;
  };
  const Case cases[] = {
      {16384.5, 0.0, 256.0f, " Scenery Center North :  16384.5000",
       "                East  :      0.0000", "                Range :    256.0 nm"},
      // 999.9 fills the range field exactly; the stored value 999.9000244... rounds to it.
      {0.0, 65535.0 + 255.0 / 256.0, 999.9f, " Scenery Center North :      0.0000",
       "                East  :  65535.9961", "                Range :    999.9 nm"},
      // 65535.99998... rounds up to 65536 in four decimals; a range of
      // 1000 nm or more does not fit and its line grows.
      {65535.0 + 65535.0 / 65536.0, 16384.0, 9058.833984375f, " Scenery Center North :  65536.0000",
       "                East  :  16384.0000", "                Range :    %9058.8 nm"},
      {16384.0, 16384.0, 1000.0f, " Scenery Center North :  16384.0000",
       "                East  :  16384.0000", "                Range :    %1000.0 nm"},
      {16384.0, 16384.0, 0.0f, " Scenery Center North :  16384.0000",
       "                East  :  16384.0000", "                Range :      0.0 nm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range_line);
    Heading h;
    h.center_north = c.north;
    h.center_east = c.east;
    h.range_nm = c.range_nm;
    const std::vector<std::string> lines = lines_of(heading_of(h));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[3], c.north_line);
    EXPECT_EQ(lines[4], c.east_line);
    EXPECT_EQ(lines[5], c.range_line);
  }
}

// An entry of the values given; the range as its stored word (a word lists
// as word * 256 / 1852 nautical miles: 1852 is 256.0).
NavaidEntry entry_of(std::uint32_t sequence, const char* type_text, double north, double east,
                     std::uint16_t range_word, const char* frequency_text) {
  NavaidEntry entry;
  entry.sequence = sequence;
  entry.type_text = type_text;
  support::set_grid(entry, north, east);
  entry.range_word = range_word;
  entry.frequency_text = frequency_text;
  return entry;
}

TEST(ListingLine, ShortLine) {
  struct Case {
    const char* name;
    NavaidEntry entry;
    std::string expected;  // without its line end
  };
  // Fields: number 1-3, type 7-11, north 15-24, east 28-37, range 41-45,
  // frequency 51-58, then three blanks.
  const Case cases[] = {
      {"NDB", entry_of(1, "NDB", 16384.5, 0.0, 1852, "350"),
       "  1   NDB     16384.5000       0.0000   256.0     350        "},
      {"VOR", entry_of(12, "VOR", 0.5, 65535.0 + 255.0 / 256.0, 100, "266.65"),
       " 12   VOR         0.5000   65535.9961    13.8     266.65     "},
      {"marker", entry_of(3, "OM ", 16384.0, 0.0, 0, " n/a"),
       "  3   OM      16384.0000       0.0000     0.0      n/a       "},
      {"range 999.9 fills its field", entry_of(999, "COM", 16384.0, 16384.0, 7234, "118.3"),
       "999   COM     16384.0000   16384.0000   999.9     118.3      "},
      {"record number 0", entry_of(0, "NDB", 1.0, 2.0, 22, "350"),
       "  0   NDB         1.0000       2.0000     3.0     350        "},
      {"grid values at their fields' width",
       entry_of(1, "VOR", 99999.0 + 255.0 / 256, 0.0, 1, "113.9"),
       "  1   VOR     99999.9961       0.0000     0.1     113.9      "},
      {"frequency text cut to its field", entry_of(4, "COM", 0.0, 0.0, 0, "1234567890"),
       "  4   COM         0.0000       0.0000     0.0     12345678   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.expected.size(), 61u);
    EXPECT_EQ(line_of(c.entry), c.expected + "\r\n");
  }
}

TEST(ListingLine, TypeAndMarkerFrequencyPositions) {
  const std::string ndb = line_of(entry_of(1, "NDB", 0.0, 0.0, 0, "350"));
  EXPECT_EQ(ndb.substr(6, 3), "NDB");    // positions 7-9
  EXPECT_EQ(ndb.substr(9, 5), "     ");  // positions 10-14
  const std::string marker = line_of(entry_of(2, "MM ", 0.0, 0.0, 0, " n/a"));
  EXPECT_EQ(marker.substr(50, 4), " n/a");     // positions 51-54
  EXPECT_EQ(marker.substr(54, 7), "       ");  // positions 55-61
  EXPECT_EQ(marker.substr(61), "\r\n");
}

TEST(ListingLine, ValueTooWideForFieldGrowsOnlyItsLine) {
  struct Case {
    const char* name;
    NavaidEntry entry;
    std::string expected;
  };
  const Case cases[] = {
      // "%1000" takes two positions more than "###".
      {"sequence 1000", entry_of(1000, "NDB", 16384.5, 0.0, 1852, "350"),
       "%1000   NDB     16384.5000       0.0000   256.0     350        "},
      {"range 1000.1", entry_of(5, "VOR", 16384.0, 16384.0, 7235, "113.9"),
       "  5   VOR     16384.0000   16384.0000   %1000.1     113.9      "},
      {"range 9058.8", entry_of(6, "NDB", 16384.0, 16384.0, 65535, "16665"),
       "  6   NDB     16384.0000   16384.0000   %9058.8     16665      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected.size(), 63u);
    EXPECT_EQ(line_of(c.entry), c.expected + "\r\n");
  }
}

// The values a short line's digit road refuses leave the line to the general
// fill: the road appends nothing, and the line written is the fill's,
// spelled out here.
TEST(ListingLine, ValuesOutsideTheShortLineDomainsTakeTheGeneralFill) {
  struct Case {
    const char* name;
    NavaidEntry entry;
    std::string expected;  // without its line end
  };
  const Case cases[] = {
      {"record number 10^7", entry_of(10'000'000, "NDB", 1.0, 2.0, 22, "350"),
       "%10000000   NDB         1.0000       2.0000     3.0     350        "},
      {"north of six digits", entry_of(1, "VOR", 100000.0, 2.0, 22, "113.9"),
       "  1   VOR     %100000.0000       2.0000     3.0     113.9      "},
      {"east of six digits", entry_of(1, "VOR", 1.0, 100000.0, 22, "113.9"),
       "  1   VOR         1.0000   %100000.0000     3.0     113.9      "},
      {"range of 1000.1", entry_of(1, "NDB", 1.0, 2.0, 7235, "350"),
       "  1   NDB         1.0000       2.0000   %1000.1     350        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = "before";
    EXPECT_FALSE(put_short_line(line, c.entry));
    EXPECT_EQ(line, "before");
    EXPECT_EQ(line_of(c.entry), c.expected + "\r\n");
  }
}

NavaidEntry ils_entry(std::uint32_t sequence, float course, float slope) {
  NavaidEntry entry = entry_of(sequence, "ILS", 0.0, 16384.0, 0, "109.5");
  entry.line_shape = LineShape::kWithCourse;
  entry.course = course;
  entry.slope = slope;
  return entry;
}

TEST(ListingLine, IlsLineAddsCourseAndSlope) {
  struct Case {
    const char* name;
    NavaidEntry entry;
    std::string expected;
  };
  // Course at 62-67 behind three blanks, slope at 72-75 behind four.
  const Case cases[] = {
      {"course 360, slope 3", ils_entry(2, 360.0f, 3.0f),
       "  2   ILS         0.0000   16384.0000     0.0     109.5      360.00     3.0"},
      // The single nearest 1/3 and the single nearest 65535 / 9100.
      {"course 1/3, slope 7.2", ils_entry(2, 0x1.555556p-2f, 0x1.cce7cep+2f),
       "  2   ILS         0.0000   16384.0000     0.0     109.5        0.33     7.2"},
      {"course 0, slope 0", ils_entry(2, 0.0f, 0.0f),
       "  2   ILS         0.0000   16384.0000     0.0     109.5        0.00     0.0"},
      // 21845 is two positions wider than "###.##"; only this line grows.
      {"course 21845", ils_entry(2, 21845.0f, 3.0f),
       "  2   ILS         0.0000   16384.0000     0.0     109.5      %21845.00     3.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(line_of(c.entry), c.expected + "\r\n");
  }
  EXPECT_EQ(line_of(cases[0].entry).size(), 75u + 2u);
}

TEST(ListingLine, LineShapeAloneChoosesTheLongLine) {
  // An entry of another type with the long shape gets the long line, and an
  // ILS entry with the short shape the short one: the shape decides, not the type.
  NavaidEntry flagged = entry_of(1, "NDB", 0.0, 0.0, 0, "350");
  flagged.line_shape = LineShape::kWithCourse;
  flagged.course = 360.0f;
  flagged.slope = 3.0f;
  EXPECT_EQ(line_of(flagged),
            "  1   NDB         0.0000       0.0000     0.0     350        360.00     3.0\r\n");
  NavaidEntry unflagged = ils_entry(1, 360.0f, 3.0f);
  unflagged.line_shape = LineShape::kShort;
  EXPECT_EQ(line_of(unflagged),
            "  1   ILS         0.0000   16384.0000     0.0     109.5      \r\n");
}

TEST(Listing, HeadingThenRecordLinesEndingWithTheLastLineEnd) {
  OutputFile file = memory_output();
  OutputChannel listing{&file, false, 0};
  const Heading h;
  write_listing_heading(listing, h.scenery_name, h.file_size, h.title, h.center_north,
                        h.center_east, h.range_nm);
  write_listing_line(listing, entry_of(1, "NDB", 16384.5, 0.0, 1852, "350"));
  write_listing_line(listing, ils_entry(2, 360.0f, 3.0f));

  const std::vector<std::string> lines = lines_of(file.buffer);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[12], "  1   NDB     16384.5000       0.0000   256.0     350        ");
  EXPECT_EQ(lines[13],
            "  2   ILS         0.0000   16384.0000     0.0     109.5      360.00     3.0");
  ASSERT_GE(file.buffer.size(), 2u);
  EXPECT_EQ(file.buffer.substr(file.buffer.size() - 2), "\r\n");
  EXPECT_EQ(file.buffer.find('\x1A'), std::string::npos);
}

}  // namespace
}  // namespace tarnweld
