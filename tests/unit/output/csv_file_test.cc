// The table file's fields and rows, byte for byte.
#include "output/csv_file.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "scenery/navaid_entry.h"
#include "support/navaid_entries.h"

namespace tarnweld {
namespace {

TEST(CsvField, QuotedOnlyWhereItMustBe) {
  struct Case {
    std::string_view field;
    std::string_view written;
  };
  const Case cases[] = {
      {"110.3", "110.3"},
      {"", ""},
      {"a b", "a b"},  // a blank is part of a field
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},  // a quote is doubled
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"a\nb", "\"a\nb\""},  // a line feed alone
      {"a\rb", "\"a\rb\""},  // a carriage return alone
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    std::string row = "x,";
    append_csv_field(row, c.field);
    EXPECT_EQ(row, "x," + std::string(c.written)) << c.field;
  }
}

NavaidEntry entry_of(float sequence, const char* type, double north, double east, float range,
                     const char* frequency) {
  NavaidEntry entry = support::entry_of_type(type);
  entry.sequence = sequence;
  entry.north = north;
  entry.east = east;
  entry.range_nm = range;
  entry.frequency_text = frequency;
  // What an earlier ILS left in the one entry; only an ILS row shows it.
  entry.course = 163.33333f;
  entry.slope = 3.0f;
  return entry;
}

NavaidEntry ils_of(float sequence, float range, float course, float slope) {
  NavaidEntry entry = entry_of(sequence, "ILS", 21380, 6650.5, range, "110.3");
  entry.line_shape = LineShape::kWithCourse;
  entry.course = course;
  entry.slope = slope;
  return entry;
}

std::string row_of(const NavaidEntry& entry) {
  std::string row;
  append_csv_row(row, entry);
  return row;
}

struct RowCase {
  const char* name;
  NavaidEntry entry;
  const char* row;
};

void expect_rows(std::span<const RowCase> cases) {
  for (const RowCase& c : cases) {
    EXPECT_EQ(row_of(c.entry), c.row) << c.name;
  }
}

TEST(CsvRow, EachKindAsTheListingShowsIt) {
  const RowCase cases[] = {
      // The listing: "  9   NDB     21360.0039    6640.9961    41.5     335"
      {"an NDB, its position to the last digit",
       entry_of(9, "NDB", 21360 + 1.0 / 256, 6640 + 255.0 / 256, 41.5f, "335"),
       "9,NDB,21360.00390625,6640.99609375,41.5,335,kHz,,\r\n"},
      {"a VOR", entry_of(2, "VOR", 21369.125, 6651.875, 165.9f, "116.8"),
       "2,VOR,21369.125,6651.875,165.9,116.8,MHz,,\r\n"},
      {"an ILS", ils_of(3, 18.0f, 490.0f / 3, 3.0f),
       "3,ILS,21380,6650.5,18.0,110.3,MHz,163.33,3.0\r\n"},
      {"an outer marker: no frequency, no trailing blank",
       entry_of(4, "OM ", 21420, 6652, 1.4f, " n/a"), "4,OM,21420,6652,1.4,,,,\r\n"},
      {"an inner marker", entry_of(6, "IM ", 21383, 6650, 0.3f, " n/a"),
       "6,IM,21383,6650,0.3,,,,\r\n"},
      {"a COM", entry_of(8, "COM", 21372, 6649, 5.5f, "259.13"),
       "8,COM,21372,6649,5.5,259.13,MHz,,\r\n"},
      {"at the grid's corners", entry_of(1, "NDB", 0, 65535 + 255.0 / 256, 0, "350"),
       "1,NDB,0,65535.99609375,0.0,350,kHz,,\r\n"},
  };
  expect_rows(cases);
}

TEST(CsvRow, NumbersRoundAsTheListingsFieldsDo) {
  const RowCase cases[] = {
      // 12.35 is stored as 12.3500003...: up, as in the listing.
      {"a range rounded up", entry_of(1, "VOR", 0, 0, 12.35f, "113.9"),
       "1,VOR,0,0,12.4,113.9,MHz,,\r\n"},
      // 99.95 is stored as 99.9499969...: down.
      {"a range rounded down", entry_of(1, "VOR", 0, 0, 99.95f, "113.9"),
       "1,VOR,0,0,99.9,113.9,MHz,,\r\n"},
      {"a range below a tenth's half", entry_of(1, "VOR", 0, 0, 0.04f, "113.9"),
       "1,VOR,0,0,0.0,113.9,MHz,,\r\n"},
      {"the last range that fits", entry_of(1, "VOR", 0, 0, 999.9f, "113.9"),
       "1,VOR,0,0,999.9,113.9,MHz,,\r\n"},
      {"the course's two decimals", ils_of(1, 0, 108.9f, 2.5f),
       "1,ILS,21380,6650.5,0.0,110.3,MHz,108.90,2.5\r\n"},
  };
  expect_rows(cases);
}

TEST(CsvRow, ValueTooWideForItsListingFieldIsWrittenWholeWithoutTheMark) {
  const RowCase cases[] = {
      // Listed "%1000", "%9058.6", "%1000.0", "%21845.00", "%100.0".
      {"the record number", entry_of(1000, "COM", 1, 2, 1.5f, "118"),
       "1000,COM,1,2,1.5,118,MHz,,\r\n"},
      {"the last number that fits", entry_of(999, "COM", 1, 2, 1.5f, "118"),
       "999,COM,1,2,1.5,118,MHz,,\r\n"},
      {"the range", entry_of(1, "NDB", 1, 2, 9058.6f, "350"), "1,NDB,1,2,9058.6,350,kHz,,\r\n"},
      {"the first range too wide", entry_of(1, "NDB", 1, 2, 999.95f, "350"),
       "1,NDB,1,2,1000.0,350,kHz,,\r\n"},
      {"the course", ils_of(1, 1, 21845, 1), "1,ILS,21380,6650.5,1.0,110.3,MHz,21845.00,1.0\r\n"},
      {"the slope", ils_of(1, 1, 1, 100), "1,ILS,21380,6650.5,1.0,110.3,MHz,1.00,100.0\r\n"},
  };
  expect_rows(cases);
}

TEST(CsvRow, FrequencyIsTheListingsTextCutToItsField) {
  // The listing's frequency field is 8 wide; a longer text is cut there.
  EXPECT_EQ(row_of(entry_of(1, "COM", 1, 2, 1, "123456789")), "1,COM,1,2,1.0,12345678,MHz,,\r\n");
}

TEST(CsvFile, HeaderRowThenTheRowsBehindIt) {
  OutputFile csv = memory_output();
  write_csv_heading(csv);
  write_csv_row(csv, entry_of(1, "NDB", 16384.5, 0, 13.8f, "350"));
  EXPECT_EQ(csv.buffer,
            "number,type,north,east,range_nm,frequency,frequency_unit,course_deg,slope_deg\r\n"
            "1,NDB,16384.5,0,13.8,350,kHz,,\r\n");
}

}  // namespace
}  // namespace tarnweld
