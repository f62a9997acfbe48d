// The 300-byte planner records of NDB and VOR stations.
#include "output/planner_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "scenery/navaid_entry.h"
#include "text/short_text.h"

namespace tarnweld {
namespace {

// The values a planner record is written from.
struct PlannerValues {
  const char* type_code;
  const char* type_text;
  std::uint32_t sequence;
  std::uint32_t north_whole;  // whole grid values, held as 256ths
  std::uint32_t east_whole;
  const char* frequency_text;
};

NavaidEntry entry_of(const PlannerValues& v) {
  NavaidEntry entry;
  entry.type_code = v.type_code;
  entry.type_text = v.type_text;
  entry.sequence = v.sequence;
  entry.north_256ths = v.north_whole * 256;
  entry.east_256ths = v.east_whole * 256;
  entry.frequency_text = v.frequency_text;
  // Fields the record does not show.
  entry.range_word = 723;
  entry.course = 12.0f;
  entry.slope = 3.0f;
  entry.writes_planner_record = true;
  return entry;
}

// 300 blanks with `text` written over them at `offset`.
struct Expected {
  std::string bytes = std::string(kPlannerRecordSize, ' ');
  Expected& at(std::size_t offset, std::string_view text) {
    bytes.replace(offset, text.size(), text);
    return *this;
  }
};

std::string record_text(const PlannerRecord& record) {
  return std::string(record.data(), record.size());
}

TEST(PlannerRecord, FieldsAtTheirOffsetsAndBlanksElsewhere) {
  struct Case {
    const char* name;
    PlannerValues values;
    std::string base_name;
    std::string expected;
  };
  const Case cases[] = {
      {"NDB, seventh record",
       {"4", "NDB", 7, 16384, 0, "350"},
       "nyc",
       Expected()
           .at(0, "4")
           .at(1, "NDB7 ")
           .at(28, "nyc     ")
           .at(36, "16384")
           .at(41, "0    ")
           .at(50, "350   ")
           .bytes},
      {"VOR, 123rd record: the identifier is cut to five",
       {"3", "VOR", 123, 65536, 16385, "113.9"},
       "ABC",
       Expected()
           .at(0, "3")
           .at(1, "VOR12")
           .at(28, "ABC")
           .at(36, "65536")
           .at(41, "16385")
           .at(50, "113.9 ")
           .bytes},
      {"frequency filling its field",
       {"3", "VOR", 1, 0, 0, "266.65"},
       "Nyc",
       Expected()
           .at(0, "3")
           .at(1, "VOR1")
           .at(28, "Nyc")
           .at(36, "0")
           .at(41, "0")
           .at(50, "266.65")
           .bytes},
      {"base name with a directory, cut to eight",
       {"4", "NDB", 2, 100, 200, "16665"},
       "c:\\scenery\\nyc",
       Expected()
           .at(0, "4")
           .at(1, "NDB2")
           .at(28, "c:\\scene")
           .at(36, "100")
           .at(41, "200")
           .at(50, "16665")
           .bytes},
      {"empty base name",
       {"4", "NDB", 3, 1, 2, "350"},
       "",
       Expected().at(0, "4").at(1, "NDB3").at(36, "1").at(41, "2").at(50, "350").bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.expected.size(), kPlannerRecordSize);
    EXPECT_EQ(record_text(planner_record(entry_of(c.values), c.base_name)), c.expected);
  }
}

TEST(PlannerRecord, LongTextsAreCutAtTheirFieldsEnd) {
  // Each text and number is longer than its field; the neighbouring fields
  // keep their bytes.
  const NavaidEntry entry = entry_of({"43", "ABCDEFGH", 1, 1234567, 7654321, "1234567890"});
  const std::string expected = Expected()
                                   .at(0, "4")
                                   .at(1, "ABCDE")
                                   .at(28, "basename")
                                   .at(36, "12345")
                                   .at(41, "76543")
                                   .at(50, "123456")
                                   .bytes;
  EXPECT_EQ(record_text(planner_record(entry, "basenameXYZ")), expected);
}

// The identifier is the type and the record number's text without its
// blank, cut to five: the whole numbers below 10^7 from their digits, any
// other number from its number text.
TEST(PlannerRecord, IdentifierIsTheTypeAndTheRecordNumber) {
  struct Case {
    const char* type_text;
    std::uint32_t sequence;
    const char* ident;  // the field's five bytes
  };
  const Case cases[] = {
      {"NDB", 1, "NDB1 "},
      {"VOR", 12, "VOR12"},
      {"VOR", 123, "VOR12"},
      {"NDB", 1000, "NDB10"},
      {"NDB", 10'000, "NDB10"},   // type and digits longer than a word
      {"VOR", 999'999, "VOR99"},  // the last number of the table of digits
      {"VOR", 1'000'000, "VOR10"},
      {"ABCDE", 7, "ABCDE"},
      {"AB", 0, "AB0  "},
      {"NDB", 9'999'999, "NDB99"},
      {"NDB", 10'000'000, "NDB1E"},  // "1E+07", the single's text
      {"NDB", 4'294'967'295, "NDB4."},
      {"NDB", 0, "NDB0 "},
      {"", 1234567, "12345"},
      {"ABCDEFGH", 1, "ABCDE"},
      {"OM", 7, "OM7  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type_text << " " << c.sequence);
    const NavaidEntry entry = entry_of({"4", c.type_text, c.sequence, 1, 2, "350"});
    EXPECT_EQ(record_text(planner_record(entry, "B")).substr(1, 5), c.ident);
  }
}

// A grid number is the grid value's whole number, a half going up, its
// digits left-aligned in its five bytes: those that fit from their lanes, a
// wider one cut, up to the largest number an entry holds.
TEST(PlannerRecord, GridNumbersOnBothSidesOfTheFieldsWidth) {
  struct Case {
    std::uint32_t in_256ths;
    const char* field;
  };
  constexpr std::uint32_t k = 256;
  const Case cases[] = {
      {0, "0    "},
      {127, "0    "},
      {128, "1    "},
      {7 * k, "7    "},
      {7 * k + 127, "7    "},
      {7 * k + 128, "8    "},
      {65535 * k + 128, "65536"},  // the largest a record gives
      {99'999 * k, "99999"},
      {99'999 * k + 128, "10000"},  // 100000, cut
      {4'294'967'295, "16777"},     // 16777216, cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in_256ths);
    NavaidEntry entry = entry_of({"4", "NDB", 1, 0, 0, "350"});
    entry.north_256ths = c.in_256ths;
    entry.east_256ths = c.in_256ths;
    // North, east, and the blanks behind east up to the frequency: a digit
    // written past its field shows there.
    EXPECT_EQ(record_text(planner_record(entry, "B")).substr(36, 14),
              std::string(c.field) + c.field + "    ");
  }
}

// A short text whose storage behind its end holds other bytes: it once held
// `before`, then was set to `text`.
ShortText overwritten(std::string_view before, std::string_view text) {
  ShortText held(before);
  held = text;
  return held;
}

TEST(PlannerRecord, BytesBehindATextsEndDoNotShow) {
  const std::string_view digits = "0123456789012345678901234567890";  // fills the storage
  NavaidEntry entry;
  entry.type_code = overwritten(digits, "3");
  entry.type_text = overwritten(digits, "VOR");
  entry.sequence = 1;
  entry.north_256ths = 7 * 256;
  entry.east_256ths = 12 * 256;
  entry.frequency_text = overwritten(digits, "113.9");
  const std::string expected = Expected()
                                   .at(0, "3")
                                   .at(1, "VOR1")
                                   .at(28, "BASE")
                                   .at(36, "7")
                                   .at(41, "12")
                                   .at(50, "113.9")
                                   .bytes;
  EXPECT_EQ(record_text(planner_record(entry, "BASE")), expected);
}

TEST(PlannerRecord, TextsOfEveryLengthUpToTheStoragesEnd) {
  struct Case {
    const char* name;
    const char* text;  // the type code, type and frequency
  };
  const Case cases[] = {
      {"empty", ""},
      {"one byte", "4"},
      {"exactly the widths", "266.65"},
      {"as long as a short text can be", "0123456789012345678901234567890"},
      {"blanks only", "     "},
      {"blanks around", "  a  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavaidEntry entry;
    entry.type_code = c.text;
    entry.type_text = c.text;
    entry.sequence = 9;
    entry.frequency_text = c.text;
    const std::string_view text = c.text;
    const std::string expected = Expected()
                                     .at(0, text.substr(0, 1))
                                     .at(1, (std::string(text) + "9").substr(0, 5))
                                     .at(28, "NAVAIDS1")
                                     .at(36, "0")
                                     .at(41, "0")
                                     .at(50, text.substr(0, 6))
                                     .bytes;
    EXPECT_EQ(record_text(planner_record(entry, "NAVAIDS1")), expected);
  }
}

// Every length a field's text can have, from none to one more than the
// field takes, for every field: the record holds what a copy byte by byte
// would put there.
TEST(PlannerRecord, EveryTextLengthOfEveryField) {
  const std::string_view letters = "ABCDEFGHI";
  const std::string_view digits = "123456789";
  for (std::size_t n = 0; n <= 9; ++n) {
    SCOPED_TRACE(testing::Message() << n << " bytes");
    const std::string_view text = letters.substr(0, n);
    // The grid numbers of n digits: 0 for none, 1, 12, ... 12345678 (the
    // most digits an entry's 256ths hold).
    const std::string grid =
        n == 0 ? "0" : std::string(digits.substr(0, std::min<std::size_t>(n, 8)));
    NavaidEntry entry;
    entry.type_code = text;
    entry.type_text = text;
    entry.sequence = 77;
    entry.north_256ths = static_cast<std::uint32_t>(std::stoul(grid)) * 256;
    entry.east_256ths = entry.north_256ths;
    entry.frequency_text = text;
    const std::string base_name(digits.substr(0, n));
    std::string expected(kPlannerRecordSize, ' ');
    const auto copy = [&](std::size_t offset, std::size_t width, std::string_view from) {
      for (std::size_t i = 0; i < std::min(width, from.size()); ++i) expected[offset + i] = from[i];
    };
    copy(0, 1, text);
    copy(1, 5, std::string(text) + "77");
    copy(28, 8, base_name);
    copy(36, 5, grid);
    copy(41, 5, grid);
    copy(50, 6, text);
    EXPECT_EQ(record_text(planner_record(entry, base_name)), expected);
  }
}

// Each record is the entry's fields alone, though the writer holds its
// record from one to the next: the second's shorter texts show none of the
// first's.
TEST(WritePlannerRecord, AppendsThreeHundredBytesPerRecord) {
  OutputFile planner = memory_output();
  const NavaidEntry first = entry_of({"3", "VOR", 12, 16385, 65536, "113.95"});
  const NavaidEntry second = entry_of({"4", "NDB", 3, 0, 7, "350"});

  PlannerWriter writer = planner_writer(planner, "nyc");
  write_planner_record(writer, first);
  EXPECT_EQ(planner.buffer, Expected()
                                .at(0, "3")
                                .at(1, "VOR12")
                                .at(28, "nyc")
                                .at(36, "16385")
                                .at(41, "65536")
                                .at(50, "113.95")
                                .bytes);

  write_planner_record(writer, second);
  ASSERT_EQ(planner.buffer.size(), 600u);
  EXPECT_EQ(planner.buffer.substr(300), Expected()
                                            .at(0, "4")
                                            .at(1, "NDB3")
                                            .at(28, "nyc")
                                            .at(36, "0")
                                            .at(41, "7")
                                            .at(50, "350")
                                            .bytes);
  EXPECT_EQ(planner.buffer.substr(300), record_text(planner_record(second, "nyc")));
}

}  // namespace
}  // namespace tarnweld
