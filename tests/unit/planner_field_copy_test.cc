// The planner record's fields are written over a record of blanks, the
// short texts eight bytes at a time: whatever lies in a text's storage
// behind it, each field shows the text cut or padded to its width, and the
// bytes between the fields stay blanks.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "output/planner_file.h"
#include "platform/files.h"
#include "scenery/navaid_entry.h"

namespace tarnweld {
namespace {

// 300 blanks with the fields at their offsets, each text cut to its width.
std::string expected_record(std::string_view type_code, std::string_view ident,
                            std::string_view base_name, std::string_view north,
                            std::string_view east, std::string_view frequency) {
  std::string record(kPlannerRecordSize, ' ');
  const auto put = [&record](std::size_t offset, std::size_t width, std::string_view text) {
    record.replace(offset, std::min(width, text.size()), text.substr(0, width));
  };
  put(0, 1, type_code);
  put(1, 5, ident);
  put(28, 8, base_name);
  put(36, 5, north);
  put(41, 5, east);
  put(50, 6, frequency);
  return record;
}

// A short text whose storage behind its end holds other bytes: it once held
// `before`, then was set to `text`.
ShortText overwritten(std::string_view before, std::string_view text) {
  ShortText held(before);
  held = text;
  return held;
}

TEST(PlannerFieldCopyTest, StaleBytesBehindTheTextsDoNotShow) {
  const std::string_view digits = "0123456789012345678901234567890";  // 31 bytes
  NavaidEntry entry;
  entry.type_code = overwritten(digits, "3");
  entry.ident_text = overwritten(digits, "VOR1");
  entry.north_text = overwritten(digits, " 7");
  entry.east_text = overwritten(digits, " 12");
  entry.frequency_text = overwritten(digits, "113.9");
  const std::string expected = expected_record("3", "VOR1", "BASE", "7", "12", "113.9");

  const PlannerRecord record = planner_record(entry, "BASE");
  EXPECT_EQ(std::string(record.data(), record.size()), expected);
  OutputFile file = memory_output();
  write_planner_record(file, entry, "BASE");
  EXPECT_EQ(file.buffer, expected);
}

TEST(PlannerFieldCopyTest, TextsOfEveryLengthAtTheStorageEnd) {
  struct Case {
    const char* name;
    const char* text;  // every field's text
    const char* grid;  // the north and east texts, before their blanks are removed
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"one byte", "4", " 0"},
      {"exactly the widths", "266.65", " 65536"},
      {"31 bytes: read up to the storage's end", "0123456789012345678901234567890",
       " 123456789012345678901234567890"},
      {"blanks only", "     ", "                               "},  // 31 blanks
      {"blanks around", "  a  ", "  123  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavaidEntry entry;
    entry.type_code = c.text;
    entry.ident_text = c.text;
    entry.north_text = c.grid;
    entry.east_text = c.grid;
    entry.frequency_text = c.text;
    std::string_view grid = c.grid;  // the grid texts lose their blanks
    while (!grid.empty() && grid.front() == ' ') grid.remove_prefix(1);
    while (!grid.empty() && grid.back() == ' ') grid.remove_suffix(1);
    const std::string expected = expected_record(c.text, c.text, "NAVAIDS1", grid, grid, c.text);
    OutputFile file = memory_output();
    write_planner_record(file, entry, "NAVAIDS1");
    EXPECT_EQ(file.buffer, expected);
  }
}

TEST(PlannerFieldCopyTest, RecordsFollowEachOtherWhole) {
  NavaidEntry first;
  first.type_code = "4";
  first.ident_text = "NDB1";
  first.north_text = " 16384";
  first.east_text = " 0";
  first.frequency_text = "350";
  NavaidEntry second = first;
  second.type_code = "3";
  second.ident_text = "VOR2";
  second.frequency_text = "113.9";
  OutputFile file = memory_output();
  write_planner_record(file, first, "KSEA");
  write_planner_record(file, second, "KSEA");
  EXPECT_EQ(file.buffer, expected_record("4", "NDB1", "KSEA", "16384", "0", "350") +
                             expected_record("3", "VOR2", "KSEA", "16384", "0", "113.9"));
}

}  // namespace
}  // namespace tarnweld
