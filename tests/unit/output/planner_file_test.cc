// The 300-byte planner records of NDB and VOR stations.
#include "output/planner_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "scenery/navaid_entry.h"
#include "text/short_text.h"

namespace tarnweld {
namespace {

struct PlannerTexts {
  const char* type_code;
  const char* ident_text;
  const char* north_text;
  const char* east_text;
  const char* frequency_text;
};

NavaidEntry entry_of(const PlannerTexts& t) {
  NavaidEntry entry;
  entry.type_code = t.type_code;
  entry.ident_text = t.ident_text;
  entry.north_text = t.north_text;
  entry.east_text = t.east_text;
  entry.frequency_text = t.frequency_text;
  // Fields the record does not show.
  entry.sequence = 77;
  entry.type_text = "XYZ";
  entry.north = 1234.5;
  entry.east = 2345.5;
  entry.range_nm = 99.5f;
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
    PlannerTexts texts;
    std::string base_name;
    std::string expected;
  };
  const Case cases[] = {
      {"NDB, seventh record",
       {"4", "NDB7", " 16384", " 0", "350"},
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
       {"3", "VOR123", " 65536", " 16385", "113.9"},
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
       {"3", "VOR1", " 0", " 0", "266.65"},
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
       {"4", "NDB2", " 100", " 200", "16665"},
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
       {"4", "NDB3", " 1", " 2", "350"},
       "",
       Expected().at(0, "4").at(1, "NDB3").at(36, "1").at(41, "2").at(50, "350").bytes},
      {"blanks around the grid texts are removed",
       {"4", "NDB4", "  123  ", " 45 ", "400"},
       "abcdefgh",
       Expected()
           .at(0, "4")
           .at(1, "NDB4")
           .at(28, "abcdefgh")
           .at(36, "123")
           .at(41, "45")
           .at(50, "400")
           .bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.expected.size(), kPlannerRecordSize);
    EXPECT_EQ(record_text(planner_record(entry_of(c.texts), c.base_name)), c.expected);
  }
}

TEST(PlannerRecord, LongTextsAreCutAtTheirFieldsEnd) {
  // Each text is longer than its field; the neighbouring fields keep their bytes.
  const NavaidEntry entry = entry_of({"43", "ABCDEFGH", " 1234567", " 7654321", "1234567890"});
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
  entry.ident_text = overwritten(digits, "VOR1");
  entry.north_text = overwritten(digits, " 7");
  entry.east_text = overwritten(digits, " 12");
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
    const char* text;     // the type code, identifier and frequency
    const char* grid;     // the north and east texts
    const char* trimmed;  // those without their blanks
  };
  const Case cases[] = {
      {"empty", "", "", ""},
      {"one byte", "4", " 0", "0"},
      {"exactly the widths", "266.65", " 65536", "65536"},
      {"as long as a short text can be", "0123456789012345678901234567890",
       " 123456789012345678901234567890", "12345"},
      {"blanks only", "     ", "                               ", ""},
      {"blanks around", "  a  ", "  123  ", "123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavaidEntry entry;
    entry.type_code = c.text;
    entry.ident_text = c.text;
    entry.north_text = c.grid;
    entry.east_text = c.grid;
    entry.frequency_text = c.text;
    const std::string_view text = c.text;
    const std::string expected = Expected()
                                     .at(0, text.substr(0, 1))
                                     .at(1, text.substr(0, 5))
                                     .at(28, "NAVAIDS1")
                                     .at(36, c.trimmed)
                                     .at(41, c.trimmed)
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
    const std::string_view grid = digits.substr(0, n);
    NavaidEntry entry;
    entry.type_code = text;
    entry.ident_text = text;
    entry.north_text = " " + std::string(grid);
    entry.east_text = std::string(grid) + " ";
    entry.frequency_text = text;
    const std::string base_name(digits.substr(0, n));
    std::string expected(kPlannerRecordSize, ' ');
    const auto copy = [&](std::size_t offset, std::size_t width, std::string_view from) {
      for (std::size_t i = 0; i < std::min(width, from.size()); ++i) expected[offset + i] = from[i];
    };
    copy(0, 1, text);
    copy(1, 5, text);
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
  const NavaidEntry first = entry_of({"3", "VOR12", " 16385", " 65536", "113.95"});
  const NavaidEntry second = entry_of({"4", "NDB3", " 0", " 7", "350"});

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
