// The decoders of the four navaid record kinds, on records made with the
// scenery builder: one table of records and the entries they decode to for
// each kind, then what each decoder leaves alone and the records that end
// the run.
#include "scenery/record_decoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "errors/run_error.h"
#include "scenery/navaid_entry.h"
#include "support/raised_error.h"
#include "support/scenery_builder.h"

namespace tarnweld {
namespace {

using support::error_of;

using support::com_record;
using support::ComFields;
using support::ils_record;
using support::IlsFields;
using support::kFiller;
using support::marker_record;
using support::MarkerFields;
using support::radio_beacon_record;
using support::RadioBeaconFields;

ByteString bytes_of(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Bytes set after the record is built: position (from 1) and value.
using BytesSet = std::vector<std::pair<std::size_t, std::uint8_t>>;

std::string with_bytes(std::string record, const BytesSet& set) {
  for (const auto& [position, value] : set) record.at(position - 1) = static_cast<char>(value);
  return record;
}

// The record cut to `bytes` bytes, as the section's end would cut it; 0
// keeps it whole.
std::string cut_to(std::string record, std::size_t bytes) {
  if (bytes != 0) record.resize(bytes);
  return record;
}

NavaidEntry entry_number(std::uint32_t sequence) {
  NavaidEntry e;
  e.sequence = sequence;
  return e;
}

// --- NDB and VOR ---------------------------------------------------------

// What a radio beacon record sets; the defaults are those of a record of
// zero fields, record number 1.
struct BeaconEntry {
  const char* type_text = "NDB";
  const char* type_code = "4";
  const char* frequency_text = "0";
  float range_nm = 0;
  double east = 16384;  // the stored word 0
  std::uint32_t east_whole = 16384;
  double north = 16384;
  std::uint32_t north_whole = 16384;
};

struct BeaconCase {
  const char* name;
  RadioBeaconFields record;
  BeaconEntry expected;
  std::uint32_t sequence = 1;
};

const BeaconCase kBeaconCases[] = {
    {"zero fields", {}, {}},
    // The kind byte: 29 is a VOR, every other kind an NDB.
    {"kind 29", {.kind = 29}, {.type_text = "VOR", .type_code = "3", .frequency_text = "100"}},
    {"kind 28", {.kind = 28}, {}},
    {"kind 30", {.kind = 30}, {}},
    {"kind 255", {.kind = 255}, {}},
    // Frequencies: an NDB's the digits of the upper byte, then the lower.
    {"NDB 350", {.bcd_low = 0x50, .bcd_high = 0x03}, {.frequency_text = "350"}},
    {"NDB 400", {.bcd_low = 0x00, .bcd_high = 0x04}, {.frequency_text = "400"}},
    {"NDB FF FF", {.bcd_low = 0xFF, .bcd_high = 0xFF}, {.frequency_text = "16665"}},  // 165*100+165
    {"VOR 103.5",
     {.kind = 29, .bcd_low = 0x50, .bcd_high = 0x03},
     {.type_text = "VOR", .type_code = "3", .frequency_text = "103.5"}},
    {"VOR 113.9",
     {.kind = 29, .bcd_low = 0x90, .bcd_high = 0x13},
     {.type_text = "VOR", .type_code = "3", .frequency_text = "113.9"}},
    {"VOR 113.05",
     {.kind = 29, .bcd_low = 0x05, .bcd_high = 0x13},
     {.type_text = "VOR", .type_code = "3", .frequency_text = "113.05"}},
    {"VOR 108, no point",
     {.kind = 29, .bcd_low = 0x00, .bcd_high = 0x08},
     {.type_text = "VOR", .type_code = "3", .frequency_text = "108"}},
    {"VOR FF FF",
     {.kind = 29, .bcd_low = 0xFF, .bcd_high = 0xFF},
     {.type_text = "VOR", .type_code = "3", .frequency_text = "266.65"}},
    // The range word in nautical miles.
    {"range 1852", {.range = 1852}, {.range_nm = 256.0f}},
    {"range 65535", {.range = 65535}, {.range_nm = 9058.833984375f}},  // the single nearest
    // East and north: the shifted word and the fraction byte; the text is
    // the whole number, a half going up.
    {"east 0", {.east_word = 49152}, {.east = 0.0, .east_whole = 0}},
    {"east 255/256 below 16384",
     {.east_fraction = 255, .east_word = 65535},
     {.east = 16383.0 + 255.0 / 256.0, .east_whole = 16384}},
    {"east a half", {.east_fraction = 128, .east_word = 0}, {.east = 16384.5, .east_whole = 16385}},
    {"east under a half",
     {.east_fraction = 127, .east_word = 0},
     {.east = 16384.0 + 127.0 / 256.0, .east_whole = 16384}},
    {"east 65535.5",
     {.east_fraction = 128, .east_word = 49151},
     {.east = 65535.5, .east_whole = 65536}},
    {"north 0", {.north_word = 49152}, {.north = 0.0, .north_whole = 0}},
    {"north 255/256 below 16384",
     {.north_fraction = 255, .north_word = 65535},
     {.north = 16383.0 + 255.0 / 256.0, .north_whole = 16384}},
    {"north a half",
     {.north_fraction = 128, .north_word = 0},
     {.north = 16384.5, .north_whole = 16385}},
    {"north under a half",
     {.north_fraction = 127, .north_word = 0},
     {.north = 16384.0 + 127.0 / 256.0, .north_whole = 16384}},
    {"north 65535.5",
     {.north_fraction = 128, .north_word = 49151},
     {.north = 65535.5, .north_whole = 65536}},
};

void expect_beacon(const NavaidEntry& entry, const BeaconEntry& expected) {
  EXPECT_EQ(entry.type_text, expected.type_text);
  EXPECT_EQ(entry.type_code, expected.type_code);
  EXPECT_EQ(entry.frequency_text, expected.frequency_text);
  EXPECT_EQ(entry.range_nm(), expected.range_nm);
  EXPECT_EQ(entry.east(), expected.east);
  EXPECT_EQ(whole_grid_number(entry.east_256ths), expected.east_whole);
  EXPECT_EQ(entry.north(), expected.north);
  EXPECT_EQ(whole_grid_number(entry.north_256ths), expected.north_whole);
}

TEST(RadioBeacon, RecordsDecodeToTheirEntries) {
  for (const BeaconCase& c : kBeaconCases) {
    SCOPED_TRACE(c.name);
    NavaidEntry entry = entry_number(c.sequence);
    decode_radio_beacon(bytes_of(radio_beacon_record(c.record)), 1, entry);
    expect_beacon(entry, c.expected);
  }
}

TEST(RadioBeacon, RecordIsReadFromItsPositionInTheSection) {
  // Three bytes of an earlier record in front of it, and another behind.
  const std::string section = std::string("\x1D\x14\x00", 3) +
                              radio_beacon_record({.kind = 29,
                                                   .range = 1852,
                                                   .bcd_low = 0x90,
                                                   .bcd_high = 0x13,
                                                   .east_fraction = 128,
                                                   .east_word = 0,
                                                   .north_word = 49152}) +
                              std::string("\x00\x14\x00\x99", 4);
  NavaidEntry entry = entry_number(2);
  decode_radio_beacon(bytes_of(section), 4, entry);
  expect_beacon(entry, {.type_text = "VOR",
                        .type_code = "3",
                        .frequency_text = "113.9",
                        .range_nm = 256.0f,
                        .east = 16384.5,
                        .east_whole = 16385,
                        .north = 0.0,
                        .north_whole = 0});
}

// --- ILS -------------------------------------------------------------------

struct IlsEntry {
  const char* frequency_text = "100";  // the VOR rule: (100 + 0) + 0 / 100
  float range_nm = 0;
  double east = 16384;
  double north = 16384;
  float course = 0;
  float slope = 0;
};

struct IlsCase {
  const char* name;
  IlsFields record;
  IlsEntry expected;
  BytesSet set = {};
};

const IlsCase kIlsCases[] = {
    {"zero fields", {}, {}},
    {"course 360", {.course = 1080}, {.course = 360.0f}},
    {"course a third", {.course = 1}, {.course = 0x1.555556p-2f}},  // the single nearest 1/3
    {"course 65535", {.course = 65535}, {.course = 21845.0f}},
    {"slope 3", {.slope = 27300}, {.slope = 3.0f}},
    {"slope 1", {.slope = 9100}, {.slope = 1.0f}},
    {"slope 65535", {.slope = 65535}, {.slope = 0x1.cce7cep+2f}},  // nearest 7.20164835...
    // The frequency follows the VOR rule, whatever the byte at position 10.
    {"109.5, kind byte 0",
     {.bcd_low = 0x50, .bcd_high = 0x09},
     {.frequency_text = "109.5"},
     {{10, 0}}},
    {"109.5, kind byte 29",
     {.bcd_low = 0x50, .bcd_high = 0x09},
     {.frequency_text = "109.5"},
     {{10, 29}}},
    {"110", {.bcd_low = 0x00, .bcd_high = 0x10}, {.frequency_text = "110"}},
    {"FF FF", {.bcd_low = 0xFF, .bcd_high = 0xFF}, {.frequency_text = "266.65"}},
    // Range and grid values as in a radio beacon record.
    {"range 1852", {.range = 1852}, {.range_nm = 256.0f}},
    {"east a half", {.east_fraction = 128, .east_word = 0}, {.east = 16384.5}},
    {"north 255/256 below 16384",
     {.north_fraction = 255, .north_word = 65535},
     {.north = 16383.0 + 255.0 / 256.0}},
    {"east 0", {.east_word = 49152}, {.east = 0.0}},
};

TEST(Ils, RecordsDecodeToTheirEntries) {
  for (const IlsCase& c : kIlsCases) {
    SCOPED_TRACE(c.name);
    NavaidEntry entry = entry_number(1);
    decode_ils(bytes_of(with_bytes(ils_record(c.record), c.set)), 1, entry);
    EXPECT_EQ(entry.type_text, "ILS");
    EXPECT_EQ(entry.frequency_text, c.expected.frequency_text);
    EXPECT_EQ(entry.range_nm(), c.expected.range_nm);
    EXPECT_EQ(entry.east(), c.expected.east);
    EXPECT_EQ(entry.north(), c.expected.north);
    EXPECT_EQ(entry.course, c.expected.course);
    EXPECT_EQ(entry.slope, c.expected.slope);
  }
}

// --- Marker beacons --------------------------------------------------------

struct MarkerEntry {
  const char* type_text = "OM ";
  double north = 16384;
  double east = 16384;
  float range_nm = 0;
};

struct MarkerCase {
  const char* name;
  MarkerFields record;
  MarkerEntry expected;
  std::size_t bytes = 0;  // the bytes of the record in the section; 0: all 14
};

const MarkerCase kMarkerCases[] = {
    {"kind 250", {.kind = 250}, {.type_text = "MM "}},
    {"kind 246", {.kind = 246}, {.type_text = "IM "}},
    {"kind 0", {.kind = 0}, {}},
    {"kind 245", {.kind = 245}, {}},
    {"kind 247", {.kind = 247}, {}},
    {"kind 249", {.kind = 249}, {}},
    {"kind 251", {.kind = 251}, {}},
    {"kind 255", {.kind = 255}, {}},
    // Whole grid values: the bytes in front of each word would be fractions
    // in a beacon record; here they are the length word and the north
    // word's high byte.
    {"whole grid values",
     {.north_word = 0, .east_word = 49152, .range = 1852},
     {.north = 16384.0, .east = 0.0, .range_nm = 256.0f}},
    {"north word before east word",
     {.kind = 250, .north_word = 1, .east_word = 2},
     {.type_text = "MM ", .north = 16385.0, .east = 16386.0}},
    // Nothing behind the kind byte at position 11 is read.
    {"eleven bytes are enough",
     {.kind = 250, .north_word = 0, .east_word = 49152, .range = 1852},
     {.type_text = "MM ", .north = 16384.0, .east = 0.0, .range_nm = 256.0f},
     11},
};

TEST(Marker, RecordsDecodeToTheirEntries) {
  for (const MarkerCase& c : kMarkerCases) {
    SCOPED_TRACE(c.name);
    NavaidEntry entry = entry_number(1);
    decode_marker(bytes_of(cut_to(marker_record(c.record), c.bytes)), 1, entry);
    EXPECT_EQ(entry.type_text, c.expected.type_text);
    EXPECT_EQ(entry.frequency_text, " n/a");
    EXPECT_EQ(entry.north(), c.expected.north);
    EXPECT_EQ(entry.east(), c.expected.east);
    EXPECT_EQ(entry.range_nm(), c.expected.range_nm);
  }
}

// --- Communication frequencies ---------------------------------------------

struct ComEntry {
  const char* frequency_text = "100";
  double north = 16384;
  double east = 16384;
  float range_nm = 0;
};

struct ComCase {
  const char* name;
  ComFields record;
  ComEntry expected;
  long length = 0;  // the length the walk hands over; 0: the record's size
  BytesSet set = {};
};

const ComCase kComCases[] = {
    // The frequency stands behind the first "AC", at q + 5 and q + 6.
    {"AC at 12",
     {.size = 30, .ac_position = 12, .bcd_decimals = 0x30, .bcd_upper = 0x18},
     {.frequency_text = "118.3"}},
    {"AC at 12, whole",
     {.size = 30, .ac_position = 12, .bcd_decimals = 0x00, .bcd_upper = 0x21},
     {.frequency_text = "121"}},
    {"AC at 24 of 30 uses the last byte",
     {.size = 30, .ac_position = 24, .bcd_decimals = 0x50, .bcd_upper = 0x27},
     {.frequency_text = "127.5"}},
    {"the first AC counts",
     {.size = 30, .ac_position = 12, .bcd_decimals = 0x30, .bcd_upper = 0x18},
     {.frequency_text = "118.3"},
     0,
     {{20, 'A'}, {21, 'C'}, {25, 0x55}, {26, 0x35}}},
    // Without "AC" the frequency comes from positions 5 and 6: the north
    // word's high byte and the east word's low byte.
    {"without AC",
     {.size = 16, .north_word = 0x2500, .east_word = 0x0022, .range = 1852},
     {.frequency_text = "122.25",
      .north = 9472.0 + 16384.0,
      .east = 34.0 + 16384.0,
      .range_nm = 256.0f}},
    {"without AC, nine bytes are enough",
     {.size = 9, .north_word = 0x2500, .east_word = 0x0022},
     {.frequency_text = "122.25", .north = 9472.0 + 16384.0, .east = 34.0 + 16384.0}},
    // The length word 0x4341 is the text "AC" at positions 2 and 3, so the
    // frequency is read from positions 7 and 8: the east word's high byte
    // and the range word's low byte.
    {"the search includes the length word",
     {.size = 20, .east_word = 0x1500, .range = 0x0025, .length_word = 0x4341},
     {.frequency_text = "125.15", .east = 0x1500 + 16384.0, .range_nm = 0x1.47537ep+2f},
     0x4341},
    {"whole grid values, north before east",
     {.size = 16, .north_word = 0, .east_word = 49152, .ac_position = 10, .bcd_upper = 0x21},
     {.frequency_text = "121", .north = 16384.0, .east = 0.0}},
    // A length of 30 with only 20 bytes left: the bytes that remain suffice.
    {"cut by the section's end",
     {.size = 20, .ac_position = 12, .bcd_decimals = 0x30, .bcd_upper = 0x18, .length_word = 30},
     {.frequency_text = "118.3"},
     30},
    // The largest length a signed 16-bit count holds.
    {"length 32767", {.size = 16, .length_word = 32767}, {}, 32767},
};

TEST(Com, RecordsDecodeToTheirEntries) {
  for (const ComCase& c : kComCases) {
    SCOPED_TRACE(c.name);
    const std::string record = with_bytes(com_record(c.record), c.set);
    NavaidEntry entry = entry_number(1);
    decode_com(bytes_of(record), 1, c.length != 0 ? c.length : static_cast<long>(record.size()),
               entry);
    EXPECT_EQ(entry.type_text, "COM");
    EXPECT_EQ(entry.frequency_text, c.expected.frequency_text);
    EXPECT_EQ(entry.north(), c.expected.north);
    EXPECT_EQ(entry.east(), c.expected.east);
    EXPECT_EQ(entry.range_nm(), c.expected.range_nm);
  }
}

TEST(Com, RecordIsReadFromItsPositionInTheSection) {
  const std::string section = std::string(5, static_cast<char>(kFiller)) +
                              com_record({.size = 16,
                                          .north_word = 0,
                                          .east_word = 49152,
                                          .ac_position = 10,
                                          .bcd_decimals = 0x30,
                                          .bcd_upper = 0x18}) +
                              "AC\x99\x99\x99\x99\x99";
  NavaidEntry entry = entry_number(1);
  decode_com(bytes_of(section), 6, 16, entry);
  EXPECT_EQ(entry.frequency_text, "118.3");
  EXPECT_EQ(entry.east(), 0.0);
}

// --- What every decoder leaves ------------------------------------------

// An entry with a value in every field, as an earlier record would leave it.
NavaidEntry earlier_entry() {
  NavaidEntry e;
  e.sequence = 7;
  e.type_text = "old";
  e.north_256ths = 320;  // 1.25
  e.east_256ths = 640;   // 2.5
  e.range_word = 9;
  e.frequency_text = "old";
  e.course = 4.5f;
  e.slope = 5.5f;
  e.line_shape = LineShape::kWithCourse;
  e.writes_planner_record = true;
  e.type_code = "9";
  return e;
}

using Decoder = std::function<void(ByteString, NavaidEntry&)>;

struct LeavesCase {
  const char* name;
  std::string record;
  Decoder decode;
  bool keeps_course_and_slope;
  bool keeps_type_code;
};

TEST(Decoders, LeaveTheFieldsTheyDoNotSet) {
  const LeavesCase cases[] = {
      {"radio beacon", radio_beacon_record({}),
       [](ByteString s, NavaidEntry& e) { decode_radio_beacon(s, 1, e); }, true, false},
      {"ILS", ils_record({}), [](ByteString s, NavaidEntry& e) { decode_ils(s, 1, e); }, false,
       true},
      {"marker", marker_record({.kind = 246}),
       [](ByteString s, NavaidEntry& e) { decode_marker(s, 1, e); }, true, true},
      {"communication", com_record({.size = 16}),
       [](ByteString s, NavaidEntry& e) { decode_com(s, 1, 16, e); }, true, true},
  };
  for (const LeavesCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavaidEntry entry = earlier_entry();
    c.decode(bytes_of(c.record), entry);
    EXPECT_EQ(entry.sequence, 7u);
    EXPECT_EQ(entry.line_shape, LineShape::kWithCourse);
    EXPECT_TRUE(entry.writes_planner_record);
    EXPECT_NE(entry.type_text, "old");  // every decoder sets these
    EXPECT_NE(entry.frequency_text, "old");
    if (c.keeps_course_and_slope) {
      EXPECT_EQ(entry.course, 4.5f);
      EXPECT_EQ(entry.slope, 5.5f);
    } else {
      EXPECT_EQ(entry.course, 0.0f);
      EXPECT_EQ(entry.slope, 0.0f);
    }
    EXPECT_EQ(entry.type_code, c.keeps_type_code ? "9" : "4");
    // Every decoder sets the grid position and the range (the stored words
    // 0 here: 16384 and 0).
    EXPECT_EQ(entry.north(), 16384.0);
    EXPECT_EQ(entry.east(), 16384.0);
    EXPECT_EQ(entry.range_word, 0);
  }
}

// Each record names its kind beside its type text, whatever kind the
// record before it left: every kind is reached from an entry that holds
// another one.
TEST(Decoders, SetTheKindBesideTheTypeText) {
  struct KindCase {
    const char* name;
    std::string record;
    Decoder decode;
    const char* type_text;
    NavaidKind kind;
  };
  const auto beacon = [](ByteString s, NavaidEntry& e) { decode_radio_beacon(s, 1, e); };
  const auto marker = [](ByteString s, NavaidEntry& e) { decode_marker(s, 1, e); };
  const KindCase cases[] = {
      {"NDB", radio_beacon_record({}), beacon, "NDB", NavaidKind::kNdb},
      {"VOR", radio_beacon_record({.kind = 29}), beacon, "VOR", NavaidKind::kVor},
      {"ILS", ils_record({}), [](ByteString s, NavaidEntry& e) { decode_ils(s, 1, e); }, "ILS",
       NavaidKind::kIls},
      {"outer marker", marker_record({}), marker, "OM ", NavaidKind::kOuterMarker},
      {"middle marker", marker_record({.kind = 250}), marker, "MM ", NavaidKind::kMiddleMarker},
      {"inner marker", marker_record({.kind = 246}), marker, "IM ", NavaidKind::kInnerMarker},
      {"communication", com_record({.size = 16}),
       [](ByteString s, NavaidEntry& e) { decode_com(s, 1, 16, e); }, "COM", NavaidKind::kCom},
  };
  for (const KindCase& c : cases) {
    for (const KindCase& before : cases) {
      if (before.kind == c.kind) continue;
      SCOPED_TRACE(std::string(c.name) + " after " + before.name);
      NavaidEntry entry = earlier_entry();
      entry.kind = before.kind;
      c.decode(bytes_of(c.record), entry);
      EXPECT_EQ(entry.type_text, c.type_text);
      EXPECT_EQ(entry.kind, c.kind);
    }
  }
}

// --- Records that end the run ----------------------------------------------

struct MalformedCase {
  const char* name;
  std::string section;
  Decoder decode;
  int expected_error;
};

Decoder beacon_at(long p) {
  return [p](ByteString s, NavaidEntry& e) { decode_radio_beacon(s, p, e); };
}

Decoder com_of_length(long length) {
  return [length](ByteString s, NavaidEntry& e) { decode_com(s, 1, length, e); };
}

TEST(Decoders, MalformedRecordsEndTheRun) {
  const std::string beacon = radio_beacon_record({});
  const MalformedCase cases[] = {
      // A radio beacon record cut by the section's end.
      {"beacon, one byte short of the north word", cut_to(beacon, 19), beacon_at(1),
       kIllegalFunctionCall},
      {"beacon at 2, one byte short", cut_to(std::string(1, '\xEE') + beacon, 20), beacon_at(2),
       kIllegalFunctionCall},
      {"beacon cut inside the BCD bytes", cut_to(beacon, 10), beacon_at(1), kIllegalFunctionCall},
      {"beacon without its range word", cut_to(beacon, 4), beacon_at(1), kIllegalFunctionCall},
      {"ILS of 23 bytes", cut_to(ils_record({}), 23),
       [](ByteString s, NavaidEntry& e) { decode_ils(s, 1, e); }, kIllegalFunctionCall},
      {"marker of 10 bytes", cut_to(marker_record({.kind = 250}), 10),
       [](ByteString s, NavaidEntry& e) { decode_marker(s, 1, e); }, kIllegalFunctionCall},
      // A communication record whose frequency or fields lie beyond it.
      {"com, AC at 25 of 30", com_record({.size = 30, .ac_position = 25}), com_of_length(30),
       kIllegalFunctionCall},  // its frequency would need position 31
      {"com of length 8", com_record({.size = 30, .length_word = 8}), com_of_length(8),
       kIllegalFunctionCall},
      {"com of length 0", com_record({.size = 30, .length_word = 0}), com_of_length(0),
       kIllegalFunctionCall},
      {"com of length 30, 8 bytes left", cut_to(com_record({.size = 30}), 8), com_of_length(30),
       kIllegalFunctionCall},
      // A length that is no signed 16-bit count.
      {"com of length 32768", com_record({.size = 30, .length_word = 32768}), com_of_length(32768),
       kOverflow},
      {"com of length 40000", com_record({.size = 30, .length_word = 40000}), com_of_length(40000),
       kOverflow},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavaidEntry entry = entry_number(1);
    EXPECT_EQ(error_of([&] { c.decode(bytes_of(c.section), entry); }), c.expected_error);
  }
}

}  // namespace
}  // namespace tarnweld
