// The table file's fields and rows, byte for byte.
#include "output/csv_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "output/planner_file.h"
#include "platform/files.h"
#include "scenery/navaid_entry.h"
#include "scenery/record_decoders.h"
#include "support/navaid_entries.h"
#include "support/scenery_builder.h"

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

// An entry of the values given; the range as its stored word (a word lists
// as word * 256 / 1852 nautical miles: 300 is 41.5).
NavaidEntry entry_of(std::uint32_t sequence, const char* type, double north, double east,
                     std::uint16_t range_word, const char* frequency) {
  NavaidEntry entry = support::entry_of_type(type);
  entry.sequence = sequence;
  support::set_grid(entry, north, east);
  entry.range_word = range_word;
  entry.frequency_text = frequency;
  // What an earlier ILS left in the one entry; only an ILS row shows it.
  entry.course = 163.33333f;
  entry.slope = 3.0f;
  return entry;
}

NavaidEntry ils_of(std::uint32_t sequence, std::uint16_t range, float course, float slope) {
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
       entry_of(9, "NDB", 21360 + 1.0 / 256, 6640 + 255.0 / 256, 300, "335"),
       "9,NDB,21360.00390625,6640.99609375,41.5,335,kHz,,,NDB9\r\n"},
      {"a VOR", entry_of(2, "VOR", 21369.125, 6651.875, 1200, "116.8"),
       "2,VOR,21369.125,6651.875,165.9,116.8,MHz,,,VOR2\r\n"},
      {"an ILS", ils_of(3, 130, 490.0f / 3, 3.0f),
       "3,ILS,21380,6650.5,18.0,110.3,MHz,163.33,3.0,ILS3\r\n"},
      {"an outer marker: no frequency, no trailing blank",
       entry_of(4, "OM ", 21420, 6652, 10, " n/a"), "4,OM,21420,6652,1.4,,,,,OM4\r\n"},
      {"an inner marker", entry_of(6, "IM ", 21383, 6650, 2, " n/a"),
       "6,IM,21383,6650,0.3,,,,,IM6\r\n"},
      {"a COM", entry_of(8, "COM", 21372, 6649, 40, "259.13"),
       "8,COM,21372,6649,5.5,259.13,MHz,,,COM8\r\n"},
      {"at the grid's corners", entry_of(1, "NDB", 0, 65535 + 255.0 / 256, 0, "350"),
       "1,NDB,0,65535.99609375,0.0,350,kHz,,,NDB1\r\n"},
  };
  expect_rows(cases);
}

TEST(CsvRow, NumbersRoundAsTheListingsFieldsDo) {
  const RowCase cases[] = {
      // The words whose ranges lie nearest a tenth's half, on each side:
      // 4150 is 573.6500854..., up, as in the listing.
      {"a range rounded up", entry_of(1, "VOR", 0, 0, 4150, "113.9"),
       "1,VOR,0,0,573.7,113.9,MHz,,,VOR1\r\n"},
      // 3721 is 514.3499145...: down.
      {"a range rounded down", entry_of(1, "VOR", 0, 0, 3721, "113.9"),
       "1,VOR,0,0,514.3,113.9,MHz,,,VOR1\r\n"},
      {"the smallest range", entry_of(1, "VOR", 0, 0, 1, "113.9"),
       "1,VOR,0,0,0.1,113.9,MHz,,,VOR1\r\n"},
      {"the last range that fits", entry_of(1, "VOR", 0, 0, 7234, "113.9"),
       "1,VOR,0,0,999.9,113.9,MHz,,,VOR1\r\n"},
      {"the course's two decimals", ils_of(1, 0, 108.9f, 2.5f),
       "1,ILS,21380,6650.5,0.0,110.3,MHz,108.90,2.5,ILS1\r\n"},
  };
  expect_rows(cases);
}

TEST(CsvRow, ValueTooWideForItsListingFieldIsWrittenWholeWithoutTheMark) {
  const RowCase cases[] = {
      // Listed "%1000", "%9058.6", "%1000.1", "%21845.00", "%100.0".
      {"the record number", entry_of(1000, "COM", 1, 2, 11, "118"),
       "1000,COM,1,2,1.5,118,MHz,,,COM1000\r\n"},
      {"the last number that fits", entry_of(999, "COM", 1, 2, 11, "118"),
       "999,COM,1,2,1.5,118,MHz,,,COM999\r\n"},
      {"the range", entry_of(1, "NDB", 1, 2, 65533, "350"), "1,NDB,1,2,9058.6,350,kHz,,,NDB1\r\n"},
      {"the first range too wide", entry_of(1, "NDB", 1, 2, 7235, "350"),
       "1,NDB,1,2,1000.1,350,kHz,,,NDB1\r\n"},
      {"the course", ils_of(1, 7, 21845, 1),
       "1,ILS,21380,6650.5,1.0,110.3,MHz,21845.00,1.0,ILS1\r\n"},
      {"the slope", ils_of(1, 7, 1, 100), "1,ILS,21380,6650.5,1.0,110.3,MHz,1.00,100.0,ILS1\r\n"},
  };
  expect_rows(cases);
}

TEST(CsvRow, FrequencyIsTheListingsTextCutToItsField) {
  // The listing's frequency field is 8 wide; a longer text is cut there.
  EXPECT_EQ(row_of(entry_of(1, "COM", 1, 2, 7, "123456789")),
            "1,COM,1,2,1.0,12345678,MHz,,,COM1\r\n");
}

// The ident joins a row with its planner record: the planner's identifier
// field holds the ident's first five characters, from the last number whose
// ident fits (VOR99) to the first that is cut (VOR100 as VOR10). The
// entries are decoded from records, as the walk decodes them.
TEST(CsvRow, IdentsFirstFiveCharactersAreThePlannersIdentifier) {
  struct Case {
    std::uint8_t kind;  // the record's kind byte: 29 a VOR, any other an NDB
    std::uint32_t number;
    const char* ident;
  };
  const Case cases[] = {
      {0, 1, "NDB1"},     {29, 99, "VOR99"},    {29, 100, "VOR100"},
      {0, 123, "NDB123"}, {0, 1000, "NDB1000"},
  };
  for (const Case& c : cases) {
    const std::string bytes = support::radio_beacon_record({.kind = c.kind});
    NavaidEntry entry;
    entry.sequence = c.number;
    decode_radio_beacon({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, 1,
                        entry);
    const std::string row = row_of(entry);
    ASSERT_TRUE(row.ends_with("\r\n"));
    const std::size_t comma = row.rfind(',');
    const std::string ident = row.substr(comma + 1, row.size() - comma - 3);
    EXPECT_EQ(ident, c.ident);
    const PlannerRecord record = planner_record(entry, "x");
    EXPECT_EQ(std::string_view(record.data() + 1, 5), (ident + "     ").substr(0, 5)) << ident;
  }
}

TEST(CsvFile, HeaderRowThenTheRowsBehindIt) {
  OutputFile csv = memory_output();
  write_csv_heading(csv);
  write_csv_row(csv, entry_of(1, "NDB", 16384.5, 0, 100, "350"));
  EXPECT_EQ(
      csv.buffer,
      "number,type,north,east,range_nm,frequency,frequency_unit,course_deg,slope_deg,ident\r\n"
      "1,NDB,16384.5,0,13.8,350,kHz,,,NDB1\r\n");
}

}  // namespace
}  // namespace tarnweld
