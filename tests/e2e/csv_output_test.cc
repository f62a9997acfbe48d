// The table, <name>.csv, that --csv adds: read back by Python's csv module
// it holds what the listing lists; it is opened right after the listing and
// holds the rows of the records walked before a failure; a run that ends
// before the listing is opened writes none.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/navaid_mix.h"
#include "support/scenery_builder.h"
#include "support/source_tree.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = "examples/KSEA.sc1";
const fs::path kGolden = "tests/golden";

constexpr std::string_view kHeaderRow =
    "number,type,north,east,range_nm,frequency,frequency_unit,course_deg,slope_deg,ident\r\n";

class CsvOutputTest : public ToolRunTest {
 protected:
  CsvOutputTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  // The table of the run in the working directory read back against its listing.
  void expect_table_reads_back_as_listing() {
    if (!python_available()) GTEST_SKIP() << kNoPython;
    const ToolResult check = run_python_check("csv_matches_listing.py", dir(), {"KSEA"});
    EXPECT_EQ(check.exit_status, 0) << check.output << check.errors;
  }
};

TEST_F(CsvOutputTest, ExampleTableReadsBackAsTheListing) {
  keep_file("KSEA.sc1", source_tree_file(kExample));
  const ToolResult plain = run({"KSEA"});
  ASSERT_EQ(plain.exit_status, 0);
  EXPECT_EQ(file_names(), (std::vector<std::string>{"KSEA.FPD", "KSEA.nav", "KSEA.sc1"}));

  const ToolResult result = run({"--csv", "KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, plain.output) << "the same screen";
  EXPECT_EQ(file_bytes("KSEA.nav"), source_tree_file(kGolden / "KSEA.nav"));
  EXPECT_EQ(file_bytes("KSEA.FPD"), source_tree_file(kGolden / "KSEA.FPD"));
  EXPECT_EQ(file_bytes("KSEA.csv"), source_tree_file(kGolden / "KSEA.csv"));
  expect_table_reads_back_as_listing();
}

TEST_F(CsvOutputTest, TableOfEveryKindAndWidthReadsBackAsTheListing) {
  // 1400 records: numbers past 999, ranges and courses too wide for their
  // listing fields, grid fractions of every kind.
  keep_file("KSEA.sc1", scenery_bytes({.title = "MIX", .section = mixed_section(1400)}));

  const ToolResult result = run({"KSEA", "--csv"});  // the option behind the name

  ASSERT_EQ(result.exit_status, 0) << result.output;
  const std::string listing = file_bytes("KSEA.nav");
  ASSERT_NE(listing.find("%1000 "), std::string::npos);
  ASSERT_NE(listing.find("%9058.8"), std::string::npos);
  ASSERT_NE(listing.find("%21845.00"), std::string::npos);
  expect_table_reads_back_as_listing();
}

TEST_F(CsvOutputTest, RowsOfTheRecordsBeforeAFailure) {
  const std::string ndb = radio_beacon_record({.range = 100, .bcd_low = 0x50, .bcd_high = 0x03});
  const std::string ils =
      ils_record({.range = 70, .bcd_low = 0x30, .bcd_high = 0x10, .course = 490, .slope = 27300});
  const std::string rows = std::string(kHeaderRow) +
                           "1,NDB,16384,16384,13.8,350,kHz,,,NDB1\r\n"
                           "2,ILS,16384,16384,9.7,110.3,MHz,163.33,3.0,ILS2\r\n";
  struct Case {
    const char* name;
    std::string section;
  };
  const Case cases[] = {
      // The third record starts at the section's second-to-last byte: its
      // length word has one byte.
      {"a length word cut short", ndb + ils + "\xEE\xEE"},
      // An ILS whose course and slope lie beyond the section's end.
      {"a record cut short", ndb + ils + ils.substr(0, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file("KSEA.sc1", scenery_bytes({.section = c.section}));

    const ToolResult result = run({"--csv", "KSEA"});

    EXPECT_EQ(result.exit_status, 5);
    EXPECT_EQ(file_bytes("KSEA.csv"), rows);
    EXPECT_EQ(crlf_lines(file_bytes("KSEA.nav")).size(), 12u + 2u) << "two lines, as the rows";
  }
}

TEST_F(CsvOutputTest, NoTableWhenTheRunEndsBeforeTheListingIsOpened) {
  const std::string old_table = "an old table, not to be touched\r\n";
  struct Case {
    const char* name;
    std::optional<std::string> scenery;  // nothing: no scenery file
    bool listing_a_directory;
    int status;
  };
  const Case cases[] = {
      {"an early end: a section of 8 bytes", scenery_bytes({.section = std::string(8, '\xEE')}),
       false, 0},
      {"a missing scenery file, created empty", std::nullopt, false, 0},
      {"the listing refused: a directory of its name",
       scenery_bytes({.section = radio_beacon_record({})}), true, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    if (c.scenery) keep_file("KSEA.sc1", *c.scenery);
    if (c.listing_a_directory) fs::create_directory(path("KSEA.nav"));
    keep_file("KSEA.csv", old_table);

    const ToolResult result = run({"--csv", "KSEA"});

    EXPECT_EQ(result.exit_status, c.status);
    expect_kept_files_unchanged();
  }
}

TEST_F(CsvOutputTest, TableFoundIgnoringCaseIsReplaced) {
  keep_file("KSEA.sc1", source_tree_file(kExample));
  put_file("Ksea.Csv", "another tool's table");

  const ToolResult result = run({"--csv", "ksea"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(file_names(),
            (std::vector<std::string>{"KSEA.FPD", "KSEA.nav", "KSEA.sc1", "Ksea.Csv"}));
  EXPECT_EQ(file_bytes("Ksea.Csv"), source_tree_file(kGolden / "KSEA.csv"));
}

}  // namespace
}  // namespace tarnweld::support
