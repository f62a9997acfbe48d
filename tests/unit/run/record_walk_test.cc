// The record walk over an in-memory navaid section: dispatch by length word,
// the running number, the line shape and planner flag, and where the walk stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/run_error.h"
#include "output/output_channel.h"
#include "platform/files.h"
#include "run/run_sequence.h"
#include "scenery/navaid_entry.h"
#include "scenery/scenery_header.h"
#include "support/scenery_builder.h"

namespace tarnweld {
namespace {

using Bytes = std::vector<std::uint8_t>;
using support::grid_word;

Bytes bytes_of(const std::string& record) { return Bytes(record.begin(), record.end()); }

// An NDB: range 256 nm, frequency 350, east 0, north 16384.5.
Bytes ndb_record() {
  return bytes_of(support::radio_beacon_record({.range = 1852,
                                                .bcd_low = 0x50,
                                                .bcd_high = 0x03,
                                                .east_word = grid_word(0),
                                                .north_fraction = 128,
                                                .north_word = grid_word(16384)}));
}

// An ILS: range 0, frequency 109.5, east 16384, north 0, course 360, slope 3.
Bytes ils_record() {
  return bytes_of(support::ils_record({.bcd_low = 0x50,
                                       .bcd_high = 0x09,
                                       .east_word = grid_word(16384),
                                       .north_word = grid_word(0),
                                       .course = 1080,
                                       .slope = 27300}));
}

// A middle marker: north 16384, east 0, range 0.
Bytes marker_record() {
  return bytes_of(support::marker_record({.kind = support::kMiddleMarkerKind,
                                          .north_word = grid_word(16384),
                                          .east_word = grid_word(0)}));
}

// A communication record of 16 bytes: north and east 16384, range 0, "AC" at
// 10, frequency 118.3.
support::ComFields com_fields() {
  return {.size = 16, .ac_position = 10, .bcd_decimals = 0x30, .bcd_upper = 0x18};
}
Bytes com_record() { return bytes_of(support::com_record(com_fields())); }

// The first byte and a length word, then nine filler bytes.
Bytes record_of_length(std::uint16_t length_word) {
  return bytes_of(support::raw_record(length_word, std::string(9, char(support::kFiller))));
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes section;
  for (const Bytes& part : parts) section.insert(section.end(), part.begin(), part.end());
  return section;
}

// The listing lines of the records above, number field first.
std::string ndb_line(const char* number) {
  return std::string(number) + "   NDB     16384.5000       0.0000   256.0     350        \r\n";
}
std::string ils_line(const char* number) {
  return std::string(number) +
         "   ILS         0.0000   16384.0000     0.0     109.5      360.00     3.0\r\n";
}
std::string marker_line(const char* number) {
  return std::string(number) + "   MM      16384.0000       0.0000     0.0      n/a       \r\n";
}
std::string com_line(const char* number) {
  return std::string(number) + "   COM     16384.0000   16384.0000     0.0     118.3      \r\n";
}

// The planner record of ndb_record() with its identifier.
std::string ndb_planner_record(const std::string& ident) {
  std::string record(300, ' ');
  record.replace(0, 1, "4");
  record.replace(1, ident.size(), ident);
  record.replace(28, 3, "nyc");
  record.replace(36, 5, "16385");
  record.replace(41, 1, "0");
  record.replace(50, 3, "350");
  return record;
}

class RecordWalk : public testing::Test {
 protected:
  // Walks the section; gives the number of the run-time error that ended
  // the walk, or nothing.
  std::optional<int> walk(const Bytes& section) {
    try {
      walk_records(section, entry_, listing_, planner_, "nyc");
    } catch (const RunError& error) {
      return error.number;
    }
    return std::nullopt;
  }

  const std::string& listing() const { return listing_file_.buffer; }
  const std::string& planner() const { return planner_.buffer; }

  NavaidEntry entry_;

 private:
  OutputFile listing_file_ = memory_output();
  OutputChannel listing_{&listing_file_, false, 0};
  OutputFile planner_ = memory_output();
};

TEST_F(RecordWalk, LengthWordChoosesTheDecoder) {
  // 20 NDB, 24 ILS, 14 marker, anything else a communication record.
  EXPECT_EQ(walk(joined({ndb_record(), ils_record(), marker_record(), com_record()})),
            std::nullopt);
  EXPECT_EQ(listing(), ndb_line("  1") + ils_line("  2") + marker_line("  3") + com_line("  4"));
  EXPECT_EQ(planner(), ndb_planner_record("NDB1"));
}

TEST_F(RecordWalk, BothFlagsAreClearedForEveryRecord) {
  // The ILS's long line does not carry over to the NDB, and the NDB's planner
  // record does not carry over to the marker.
  EXPECT_EQ(walk(joined({ils_record(), ndb_record(), marker_record()})), std::nullopt);
  EXPECT_EQ(listing(), ils_line("  1") + ndb_line("  2") + marker_line("  3"));
  EXPECT_EQ(planner(), ndb_planner_record("NDB2"));
}

TEST_F(RecordWalk, SequenceCountsEveryRecordWhateverItsKind) {
  EXPECT_EQ(walk(joined({com_record(), marker_record(), ndb_record(), ils_record(), ndb_record()})),
            std::nullopt);
  EXPECT_EQ(listing(), com_line("  1") + marker_line("  2") + ndb_line("  3") + ils_line("  4") +
                           ndb_line("  5"));
  EXPECT_EQ(planner(), ndb_planner_record("NDB3") + ndb_planner_record("NDB5"));
}

TEST_F(RecordWalk, RecordEndingWithTheSectionIsTheLast) {
  EXPECT_EQ(walk(ndb_record()), std::nullopt);
  EXPECT_EQ(listing(), ndb_line("  1"));
  EXPECT_EQ(planner(), ndb_planner_record("NDB1"));
}

TEST_F(RecordWalk, SingleByteBehindTheLastRecordIsIgnored) {
  // 41 bytes: the walk reaches position 41, which is not below 41.
  EXPECT_EQ(walk(joined({ndb_record(), ndb_record(), {0x00}})), std::nullopt);
  EXPECT_EQ(listing(), ndb_line("  1") + ndb_line("  2"));
  EXPECT_EQ(planner(), ndb_planner_record("NDB1") + ndb_planner_record("NDB2"));
}

TEST_F(RecordWalk, AnyOtherLengthAdvancesByThatLength) {
  // A 9-byte communication record without "AC": its frequency comes from
  // positions 5 and 6 (north word 0x2500, east word 0x0022).
  const Bytes nine =
      bytes_of(support::com_record({.size = 9, .north_word = 0x2500, .east_word = 0x0022}));
  EXPECT_EQ(walk(joined({nine, ndb_record()})), std::nullopt);
  EXPECT_EQ(listing(),
            "  1   COM     25856.0000   16418.0000     0.0     122.25     \r\n" + ndb_line("  2"));
  EXPECT_EQ(planner(), ndb_planner_record("NDB2"));
}

TEST_F(RecordWalk, RecordRunningPastTheSectionEndsTheWalk) {
  // Length 30 with 16 bytes left: decoded from what remains, then p + L lies
  // beyond the section.
  support::ComFields fields = com_fields();
  fields.length_word = 30;
  const Bytes longer = bytes_of(support::com_record(fields));
  EXPECT_EQ(walk(joined({ndb_record(), longer})), std::nullopt);
  EXPECT_EQ(listing(), ndb_line("  1") + com_line("  2"));
  EXPECT_EQ(planner(), ndb_planner_record("NDB1"));
}

TEST(RecordWalkFailure, EndsWithTheRecordBeforeTheFailingOne) {
  const Bytes length_eight = record_of_length(8);
  const Bytes length_40000 = record_of_length(40000);
  Bytes short_ndb = ndb_record();
  short_ndb.resize(19);
  Bytes short_marker = marker_record();
  short_marker.resize(10);
  struct Case {
    const char* name;
    Bytes section;
    int error;
    std::string listing;
    std::string planner;
  };
  const Case cases[] = {
      // Position 21 of 22 holds only the length word's low byte.
      {"record at the second-to-last byte", joined({ndb_record(), {0x00, 0x14}}),
       kIllegalFunctionCall, ndb_line("  1"), ndb_planner_record("NDB1")},
      {"length word 0 behind a record", joined({ndb_record(), Bytes(10, 0x00)}),
       kIllegalFunctionCall, ndb_line("  1"), ndb_planner_record("NDB1")},
      {"length word 0 first", Bytes(9, 0x00), kIllegalFunctionCall, "", ""},
      {"length word 8", length_eight, kIllegalFunctionCall, "", ""},
      {"length word 40000", joined({ndb_record(), length_40000}), kOverflow, ndb_line("  1"),
       ndb_planner_record("NDB1")},
      {"NDB cut by the section's end", joined({ndb_record(), short_ndb}), kIllegalFunctionCall,
       ndb_line("  1"), ndb_planner_record("NDB1")},
      {"marker with ten bytes left", joined({ils_record(), short_marker}), kIllegalFunctionCall,
       ils_line("  1"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavaidEntry entry;
    OutputFile listing_file = memory_output();
    OutputChannel listing{&listing_file, false, 0};
    OutputFile planner = memory_output();
    std::optional<int> error;
    try {
      walk_records(c.section, entry, listing, planner, "nyc");
    } catch (const RunError& raised) {
      error = raised.number;
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(listing_file.buffer, c.listing);
    EXPECT_EQ(planner.buffer, c.planner);
  }
}

}  // namespace
}  // namespace tarnweld
