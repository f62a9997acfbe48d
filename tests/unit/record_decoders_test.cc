// The decoders of the four navaid record kinds, on records built by hand.
#include "scenery/record_decoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scenery/navaid_entry.h"
#include "text/run_error.h"

namespace tarnweld {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes that no decoder reads. Not 'A' (0x41) nor 'C' (0x43), so that it
// never forms the text a communication record is searched for.
constexpr std::uint8_t kFiller = 0xEE;

template <typename Action>
std::optional<int> error_of(Action&& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error.number;
  }
  return std::nullopt;
}

// Sets the byte at record position `position` (from 1).
void put_at(Bytes& record, std::size_t position, std::uint8_t byte) {
  record.at(position - 1) = byte;
}

void put_word_at(Bytes& record, std::size_t position, std::uint16_t word) {
  put_at(record, position, static_cast<std::uint8_t>(word & 0xFF));
  put_at(record, position + 1, static_cast<std::uint8_t>(word >> 8));
}

// The fields of an NDB/VOR record; an ILS record adds course and slope.
struct Beacon {
  std::uint16_t range_word = 0;
  std::uint8_t kind = 0;
  std::uint8_t lower_bcd = 0;  // position 11
  std::uint8_t upper_bcd = 0;  // position 12
  std::uint8_t east_fraction = 0;
  std::uint16_t east_word = 0;
  std::uint8_t north_fraction = 0;
  std::uint16_t north_word = 0;
  std::uint16_t course_word = 0;
  std::uint16_t slope_word = 0;
};

Bytes beacon_bytes(const Beacon& b, std::size_t length) {
  Bytes record(length, kFiller);
  put_word_at(record, 2, static_cast<std::uint16_t>(length));
  put_word_at(record, 8, b.range_word);
  put_at(record, 10, b.kind);
  put_at(record, 11, b.lower_bcd);
  put_at(record, 12, b.upper_bcd);
  put_at(record, 14, b.east_fraction);
  put_word_at(record, 15, b.east_word);
  put_at(record, 18, b.north_fraction);
  put_word_at(record, 19, b.north_word);
  return record;
}

Bytes radio_beacon_record(const Beacon& b) { return beacon_bytes(b, 20); }

Bytes ils_record(const Beacon& b) {
  Bytes record = beacon_bytes(b, 24);
  put_word_at(record, 21, b.course_word);
  put_word_at(record, 23, b.slope_word);
  return record;
}

Bytes marker_record(std::uint16_t north_word, std::uint16_t east_word, std::uint16_t range_word,
                    std::uint8_t kind) {
  Bytes record(14, kFiller);
  put_word_at(record, 2, 14);
  put_word_at(record, 4, north_word);
  put_word_at(record, 6, east_word);
  put_word_at(record, 8, range_word);
  put_at(record, 11, kind);
  return record;
}

// A communication record of `size` bytes with the length word `length`
// (usually the same) and its grid and range words; the caller places "AC"
// and the frequency bytes.
Bytes com_record(std::size_t size, std::uint16_t length, std::uint16_t north_word,
                 std::uint16_t east_word, std::uint16_t range_word) {
  Bytes record(size, kFiller);
  put_word_at(record, 2, length);
  put_word_at(record, 4, north_word);
  put_word_at(record, 6, east_word);
  put_word_at(record, 8, range_word);
  return record;
}

void put_ac_at(Bytes& record, std::size_t q) {
  put_at(record, q, 'A');
  put_at(record, q + 1, 'C');
}

// An entry with a value in every field, as an earlier record would leave it.
NavaidEntry earlier_entry() {
  NavaidEntry e;
  e.sequence = 7;
  e.type_text = "old";
  e.north = 1.25;
  e.east = 2.5;
  e.range_nm = 3.5f;
  e.frequency_text = "old";
  e.course = 4.5f;
  e.slope = 5.5f;
  e.uses_ils_line = true;
  e.writes_planner_record = true;
  e.type_code = "9";
  e.ident_text = "OLD7";
  e.north_text = " 11";
  e.east_text = " 22";
  return e;
}

NavaidEntry entry_number(float sequence) {
  NavaidEntry e;
  e.sequence = sequence;
  return e;
}

// --- NDB and VOR ---------------------------------------------------------

TEST(RadioBeacon, KindTwentyNineIsVorEveryOtherKindNdb) {
  struct Case {
    std::uint8_t kind;
    const char* type_text;
    const char* type_code;
  };
  const Case cases[] = {
      {29, "VOR", "3"}, {28, "NDB", "4"}, {30, "NDB", "4"}, {0, "NDB", "4"}, {255, "NDB", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int{c.kind});
    Beacon b;
    b.kind = c.kind;
    NavaidEntry entry = entry_number(1);
    decode_radio_beacon(radio_beacon_record(b), 1, entry);
    EXPECT_EQ(entry.type_text, c.type_text);
    EXPECT_EQ(entry.type_code, c.type_code);
  }
}

TEST(RadioBeacon, FrequencyFromBcdBytesByKind) {
  struct Case {
    std::uint8_t lower;
    std::uint8_t upper;
    std::uint8_t kind;
    const char* expected;
  };
  const Case cases[] = {
      {0x50, 0x03, 0, "350"},  // NDB: the digits of the upper byte, then the lower
      {0x50, 0x03, 29, "103.5"},  {0x90, 0x13, 29, "113.9"},
      {0x05, 0x13, 29, "113.05"}, {0x00, 0x08, 29, "108"},  // no decimal point
      {0x00, 0x04, 0, "400"},     {0x00, 0x00, 0, "0"},
      {0xFF, 0xFF, 0, "16665"},  // 165 * 100 + 165
      {0xFF, 0xFF, 29, "266.65"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lower " << int{c.lower} << " upper " << int{c.upper}
                                    << " kind " << int{c.kind});
    Beacon b;
    b.lower_bcd = c.lower;
    b.upper_bcd = c.upper;
    b.kind = c.kind;
    NavaidEntry entry = entry_number(1);
    decode_radio_beacon(radio_beacon_record(b), 1, entry);
    EXPECT_EQ(entry.frequency_text, c.expected);
  }
}

TEST(RadioBeacon, RangeWordInNauticalMiles) {
  struct Case {
    std::uint16_t word;
    float expected;
  };
  const Case cases[] = {
      {0, 0.0f}, {1852, 256.0f}, {65535, 9058.833984375f},  // the single nearest 65535 * 256 / 1852
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "range word " << c.word);
    Beacon b;
    b.range_word = c.word;
    NavaidEntry entry = entry_number(1);
    decode_radio_beacon(radio_beacon_record(b), 1, entry);
    EXPECT_EQ(entry.range_nm, c.expected);
  }
}

struct GridCase {
  std::uint8_t fraction;
  std::uint16_t word;
  double value;
  const char* text;  // the whole number, free-format, with its leading blank
};

const GridCase kGridCases[] = {
    {0, 49152, 0.0, " 0"},
    {0, 0, 16384.0, " 16384"},
    {255, 65535, 16383.0 + 255.0 / 256.0, " 16384"},
    {128, 0, 16384.5, " 16385"},  // a half goes up
    {127, 0, 16384.0 + 127.0 / 256.0, " 16384"},
    {128, 49151, 65535.5, " 65536"},
};

TEST(RadioBeacon, EastFromFractionAndShiftedWord) {
  for (const GridCase& c : kGridCases) {
    SCOPED_TRACE(testing::Message() << "fraction " << int{c.fraction} << " word " << c.word);
    Beacon b;
    b.east_fraction = c.fraction;
    b.east_word = c.word;
    b.north_fraction = 64;
    b.north_word = 1;  // 16385.25, whose whole number is 16385
    NavaidEntry entry = entry_number(1);
    decode_radio_beacon(radio_beacon_record(b), 1, entry);
    EXPECT_EQ(entry.east, c.value);
    EXPECT_EQ(entry.east_text, c.text);
    EXPECT_EQ(entry.north, 16385.25);
    EXPECT_EQ(entry.north_text, " 16385");
  }
}

TEST(RadioBeacon, NorthFromFractionAndShiftedWord) {
  for (const GridCase& c : kGridCases) {
    SCOPED_TRACE(testing::Message() << "fraction " << int{c.fraction} << " word " << c.word);
    Beacon b;
    b.north_fraction = c.fraction;
    b.north_word = c.word;
    b.east_fraction = 64;
    b.east_word = 1;
    NavaidEntry entry = entry_number(1);
    decode_radio_beacon(radio_beacon_record(b), 1, entry);
    EXPECT_EQ(entry.north, c.value);
    EXPECT_EQ(entry.north_text, c.text);
    EXPECT_EQ(entry.east, 16385.25);
    EXPECT_EQ(entry.east_text, " 16385");
  }
}

TEST(RadioBeacon, IdentIsTypeFollowedBySequenceDigits) {
  struct Case {
    float sequence;
    std::uint8_t kind;
    const char* expected;
  };
  const Case cases[] = {
      {1, 0, "NDB1"},
      {12, 29, "VOR12"},
      {123, 29, "VOR123"},  // whole here; the planner field cuts it
      {1000, 0, "NDB1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Beacon b;
    b.kind = c.kind;
    NavaidEntry entry = entry_number(c.sequence);
    decode_radio_beacon(radio_beacon_record(b), 1, entry);
    EXPECT_EQ(entry.ident_text, c.expected);
  }
}

TEST(RadioBeacon, RecordIsReadFromItsPositionInTheSection) {
  Beacon b;
  b.kind = 29;
  b.range_word = 1852;
  b.lower_bcd = 0x90;
  b.upper_bcd = 0x13;
  b.east_fraction = 128;
  b.east_word = 0;
  b.north_word = 49152;
  // Three bytes of an earlier record in front of it, and another behind.
  Bytes section = {0x1D, 0x14, 0x00};
  const Bytes record = radio_beacon_record(b);
  section.insert(section.end(), record.begin(), record.end());
  section.insert(section.end(), {0x00, 0x14, 0x00, 0x99});
  NavaidEntry entry = entry_number(2);
  decode_radio_beacon(section, 4, entry);
  EXPECT_EQ(entry.type_text, "VOR");
  EXPECT_EQ(entry.type_code, "3");
  EXPECT_EQ(entry.range_nm, 256.0f);
  EXPECT_EQ(entry.frequency_text, "113.9");
  EXPECT_EQ(entry.east, 16384.5);
  EXPECT_EQ(entry.east_text, " 16385");
  EXPECT_EQ(entry.north, 0.0);
  EXPECT_EQ(entry.north_text, " 0");
  EXPECT_EQ(entry.ident_text, "VOR2");
}

TEST(RadioBeacon, LeavesCourseSlopeSequenceAndFlags) {
  NavaidEntry entry = earlier_entry();
  decode_radio_beacon(radio_beacon_record(Beacon{}), 1, entry);
  EXPECT_EQ(entry.sequence, 7.0f);
  EXPECT_EQ(entry.course, 4.5f);
  EXPECT_EQ(entry.slope, 5.5f);
  EXPECT_TRUE(entry.uses_ils_line);
  EXPECT_TRUE(entry.writes_planner_record);
  EXPECT_EQ(entry.ident_text, "NDB7");
}

TEST(RadioBeacon, RecordCutByTheSectionsEndIsIllegalFunctionCall) {
  struct Case {
    std::size_t bytes_in_section;
    long position;
  };
  const Case cases[] = {
      {19, 1},  // one byte short of the north word
      {20, 2},  // the same, the record starting one byte later
      {10, 1},  // cut inside the BCD bytes
      {4, 1},   // not even the range word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes_in_section << " bytes, record at " << c.position);
    Bytes section(static_cast<std::size_t>(c.position - 1), kFiller);
    const Bytes record = radio_beacon_record(Beacon{});
    section.insert(section.end(), record.begin(), record.end());
    section.resize(c.bytes_in_section);
    NavaidEntry entry = entry_number(1);
    EXPECT_EQ(error_of([&] { decode_radio_beacon(section, c.position, entry); }),
              kIllegalFunctionCall);
  }
}

// --- ILS -------------------------------------------------------------------

TEST(Ils, CourseIsWordDividedByThree) {
  struct Case {
    std::uint16_t word;
    float expected;
  };
  const Case cases[] = {
      {1080, 360.0f},
      {0, 0.0f},
      {1, 0x1.555556p-2f},  // the single nearest 1/3
      {65535, 21845.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "course word " << c.word);
    Beacon b;
    b.course_word = c.word;
    NavaidEntry entry = entry_number(1);
    decode_ils(ils_record(b), 1, entry);
    EXPECT_EQ(entry.course, c.expected);
  }
}

TEST(Ils, SlopeIsWordDividedBy9100) {
  struct Case {
    std::uint16_t word;
    float expected;
  };
  const Case cases[] = {
      {27300, 3.0f},
      {9100, 1.0f},
      {0, 0.0f},
      {65535, 0x1.cce7cep+2f},  // the single nearest 65535 / 9100 = 7.20164835...
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slope word " << c.word);
    Beacon b;
    b.slope_word = c.word;
    NavaidEntry entry = entry_number(1);
    decode_ils(ils_record(b), 1, entry);
    EXPECT_EQ(entry.slope, c.expected);
  }
}

TEST(Ils, FrequencyFollowsTheVorRuleWhateverItsKindByte) {
  struct Case {
    std::uint8_t lower;
    std::uint8_t upper;
    std::uint8_t kind;  // position 10, not read for an ILS
    const char* expected;
  };
  const Case cases[] = {
      {0x50, 0x09, 0, "109.5"},
      {0x50, 0x09, 29, "109.5"},
      {0x00, 0x10, 0, "110"},
      {0xFF, 0xFF, 0, "266.65"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Beacon b;
    b.lower_bcd = c.lower;
    b.upper_bcd = c.upper;
    b.kind = c.kind;
    NavaidEntry entry = entry_number(1);
    decode_ils(ils_record(b), 1, entry);
    EXPECT_EQ(entry.type_text, "ILS");
    EXPECT_EQ(entry.frequency_text, c.expected);
  }
}

TEST(Ils, RangeAndGridAsForRadioBeacon) {
  Beacon b;
  b.range_word = 1852;
  b.east_fraction = 128;
  b.east_word = 0;
  b.north_fraction = 255;
  b.north_word = 65535;
  NavaidEntry entry = entry_number(1);
  decode_ils(ils_record(b), 1, entry);
  EXPECT_EQ(entry.range_nm, 256.0f);
  EXPECT_EQ(entry.east, 16384.5);
  EXPECT_EQ(entry.north, 16383.0 + 255.0 / 256.0);
}

TEST(Ils, KeepsPlannerTextsOfAnEarlierRadioBeacon) {
  Beacon ndb;
  ndb.lower_bcd = 0x50;
  ndb.upper_bcd = 0x03;
  ndb.east_word = 0;
  ndb.north_word = 49152;
  NavaidEntry entry = entry_number(1);
  decode_radio_beacon(radio_beacon_record(ndb), 1, entry);

  Beacon ils;
  ils.lower_bcd = 0x50;
  ils.upper_bcd = 0x09;
  ils.east_word = 49152;
  ils.north_word = 0;
  ils.course_word = 1080;
  ils.slope_word = 27300;
  entry.sequence = 2;
  decode_ils(ils_record(ils), 1, entry);

  EXPECT_EQ(entry.type_text, "ILS");
  EXPECT_EQ(entry.frequency_text, "109.5");
  EXPECT_EQ(entry.east, 0.0);
  EXPECT_EQ(entry.north, 16384.0);
  // Only the radio beacon decoder sets these.
  EXPECT_EQ(entry.type_code, "4");
  EXPECT_EQ(entry.ident_text, "NDB1");
  EXPECT_EQ(entry.east_text, " 16384");
  EXPECT_EQ(entry.north_text, " 0");
}

TEST(Ils, LeavesSequenceAndFlags) {
  NavaidEntry entry = earlier_entry();
  decode_ils(ils_record(Beacon{}), 1, entry);
  EXPECT_EQ(entry.sequence, 7.0f);
  EXPECT_TRUE(entry.uses_ils_line);
  EXPECT_TRUE(entry.writes_planner_record);
  EXPECT_EQ(entry.type_code, "9");
  EXPECT_EQ(entry.ident_text, "OLD7");
  EXPECT_EQ(entry.north_text, " 11");
  EXPECT_EQ(entry.east_text, " 22");
}

TEST(Ils, TwentyThreeBytesInTheSectionIsIllegalFunctionCall) {
  Bytes section = ils_record(Beacon{});
  section.resize(23);
  NavaidEntry entry = entry_number(1);
  EXPECT_EQ(error_of([&] { decode_ils(section, 1, entry); }), kIllegalFunctionCall);
}

// --- Marker beacons --------------------------------------------------------

TEST(Marker, KindByteGivesMarkerType) {
  struct Case {
    std::uint8_t kind;
    const char* expected;
  };
  const Case cases[] = {
      {250, "MM "}, {246, "IM "}, {0, "OM "},   {245, "OM "},
      {247, "OM "}, {249, "OM "}, {251, "OM "}, {255, "OM "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int{c.kind});
    NavaidEntry entry = entry_number(1);
    decode_marker(marker_record(0, 0, 0, c.kind), 1, entry);
    EXPECT_EQ(entry.type_text, c.expected);
    EXPECT_EQ(entry.frequency_text, " n/a");
  }
}

TEST(Marker, WholeGridValuesWithoutFraction) {
  // The bytes in front of each word would be fractions in a beacon record;
  // here they are the length word and the north word's high byte.
  NavaidEntry entry = entry_number(1);
  decode_marker(marker_record(0, 49152, 1852, 0), 1, entry);
  EXPECT_EQ(entry.north, 16384.0);
  EXPECT_EQ(entry.east, 0.0);
  EXPECT_EQ(entry.range_nm, 256.0f);
}

TEST(Marker, NorthWordComesBeforeEastWord) {
  NavaidEntry entry = entry_number(1);
  decode_marker(marker_record(1, 2, 0, 250), 1, entry);
  EXPECT_EQ(entry.north, 16385.0);
  EXPECT_EQ(entry.east, 16386.0);
}

TEST(Marker, LeavesIlsAndPlannerFields) {
  NavaidEntry entry = earlier_entry();
  decode_marker(marker_record(0, 0, 0, 246), 1, entry);
  EXPECT_EQ(entry.type_text, "IM ");
  EXPECT_EQ(entry.sequence, 7.0f);
  EXPECT_EQ(entry.course, 4.5f);
  EXPECT_EQ(entry.slope, 5.5f);
  EXPECT_EQ(entry.type_code, "9");
  EXPECT_EQ(entry.ident_text, "OLD7");
  EXPECT_EQ(entry.north_text, " 11");
  EXPECT_EQ(entry.east_text, " 22");
}

TEST(Marker, ElevenBytesInTheSectionAreEnough) {
  // Nothing behind the kind byte at position 11 is read.
  Bytes section = marker_record(0, 49152, 1852, 250);
  section.resize(11);
  NavaidEntry entry = entry_number(1);
  decode_marker(section, 1, entry);
  EXPECT_EQ(entry.type_text, "MM ");
  EXPECT_EQ(entry.frequency_text, " n/a");
  EXPECT_EQ(entry.north, 16384.0);
  EXPECT_EQ(entry.east, 0.0);
  EXPECT_EQ(entry.range_nm, 256.0f);
}

TEST(Marker, TenBytesInTheSectionIsIllegalFunctionCall) {
  Bytes section = marker_record(0, 49152, 1852, 250);
  section.resize(10);
  NavaidEntry entry = entry_number(1);
  EXPECT_EQ(error_of([&] { decode_marker(section, 1, entry); }), kIllegalFunctionCall);
}

// --- Communication frequencies ---------------------------------------------

TEST(Com, FrequencyBehindTheFirstAc) {
  struct Case {
    const char* name;
    std::size_t q;  // where "AC" stands
    std::uint8_t decimals_at_q5;
    std::uint8_t digits_at_q6;
    const char* expected;
  };
  const Case cases[] = {
      {"AC at 12", 12, 0x30, 0x18, "118.3"},
      {"AC at 12, whole", 12, 0x00, 0x21, "121"},
      {"AC at 24 of 30 uses the last byte", 24, 0x50, 0x27, "127.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes record = com_record(30, 30, 0, 0, 0);
    put_ac_at(record, c.q);
    put_at(record, c.q + 5, c.decimals_at_q5);
    put_at(record, c.q + 6, c.digits_at_q6);
    NavaidEntry entry = entry_number(1);
    decode_com(record, 1, 30, entry);
    EXPECT_EQ(entry.type_text, "COM");
    EXPECT_EQ(entry.frequency_text, c.expected);
  }
}

TEST(Com, FirstAcCounts) {
  Bytes record = com_record(30, 30, 0, 0, 0);
  put_ac_at(record, 12);
  put_at(record, 17, 0x30);
  put_at(record, 18, 0x18);
  put_ac_at(record, 20);
  put_at(record, 25, 0x55);
  put_at(record, 26, 0x35);
  NavaidEntry entry = entry_number(1);
  decode_com(record, 1, 30, entry);
  EXPECT_EQ(entry.frequency_text, "118.3");
}

TEST(Com, WithoutAcFrequencyComesFromPositionsFiveAndSix) {
  // Position 5 is the north word's high byte, position 6 the east word's low
  // byte: north word 0x2500, east word 0x0022.
  Bytes record = com_record(16, 16, 0x2500, 0x0022, 1852);
  NavaidEntry entry = entry_number(1);
  decode_com(record, 1, 16, entry);
  EXPECT_EQ(entry.frequency_text, "122.25");
  EXPECT_EQ(entry.north, 9472.0 + 16384.0);
  EXPECT_EQ(entry.east, 34.0 + 16384.0);
  EXPECT_EQ(entry.range_nm, 256.0f);
  EXPECT_EQ(entry.type_text, "COM");
}

TEST(Com, SearchForAcIncludesTheLengthWord) {
  // The length word 0x4341 is the text "AC" at positions 2 and 3, so the
  // frequency is read from positions 7 and 8: the east word's high byte and
  // the range word's low byte.
  Bytes record = com_record(20, 0x4341, 0, 0x1500, 0x0025);
  NavaidEntry entry = entry_number(1);
  decode_com(record, 1, 0x4341, entry);
  EXPECT_EQ(entry.frequency_text, "125.15");
}

TEST(Com, WholeGridValuesNorthBeforeEast) {
  Bytes record = com_record(16, 16, 0, 49152, 0);
  put_ac_at(record, 10);
  put_at(record, 15, 0x00);
  put_at(record, 16, 0x21);
  NavaidEntry entry = entry_number(1);
  decode_com(record, 1, 16, entry);
  EXPECT_EQ(entry.north, 16384.0);
  EXPECT_EQ(entry.east, 0.0);
  EXPECT_EQ(entry.range_nm, 0.0f);
  EXPECT_EQ(entry.frequency_text, "121");
}

TEST(Com, RecordIsCutByTheSectionsEnd) {
  // A length of 30 with only 20 bytes left: the bytes that remain suffice.
  Bytes section = com_record(20, 30, 0, 0, 0);
  put_ac_at(section, 12);
  put_at(section, 17, 0x30);
  put_at(section, 18, 0x18);
  NavaidEntry entry = entry_number(1);
  decode_com(section, 1, 30, entry);
  EXPECT_EQ(entry.frequency_text, "118.3");
}

TEST(Com, RecordIsReadFromItsPositionInTheSection) {
  Bytes section(5, kFiller);
  Bytes record = com_record(16, 16, 0, 49152, 0);
  put_ac_at(record, 10);
  put_at(record, 15, 0x30);
  put_at(record, 16, 0x18);
  section.insert(section.end(), record.begin(), record.end());
  section.insert(section.end(), {'A', 'C', 0x99, 0x99, 0x99, 0x99, 0x99});
  NavaidEntry entry = entry_number(1);
  decode_com(section, 6, 16, entry);
  EXPECT_EQ(entry.frequency_text, "118.3");
  EXPECT_EQ(entry.east, 0.0);
}

TEST(Com, LeavesIlsAndPlannerFields) {
  NavaidEntry entry = earlier_entry();
  Bytes record = com_record(16, 16, 0, 0, 0);
  decode_com(record, 1, 16, entry);
  EXPECT_EQ(entry.type_text, "COM");
  EXPECT_EQ(entry.sequence, 7.0f);
  EXPECT_EQ(entry.course, 4.5f);
  EXPECT_EQ(entry.slope, 5.5f);
  EXPECT_TRUE(entry.uses_ils_line);
  EXPECT_TRUE(entry.writes_planner_record);
  EXPECT_EQ(entry.type_code, "9");
  EXPECT_EQ(entry.ident_text, "OLD7");
  EXPECT_EQ(entry.north_text, " 11");
  EXPECT_EQ(entry.east_text, " 22");
}

TEST(Com, MalformedRecordsEndTheRun) {
  struct Case {
    const char* name;
    Bytes section;
    long length;
    int expected_error;
  };
  Bytes ac_at_25 = com_record(30, 30, 0, 0, 0);
  put_ac_at(ac_at_25, 25);  // its frequency would need position 31
  Bytes eight_bytes_of_30 = com_record(30, 30, 0, 0, 0);
  eight_bytes_of_30.resize(8);
  const Case cases[] = {
      {"AC at 25 of 30", ac_at_25, 30, kIllegalFunctionCall},
      {"length 8", com_record(30, 8, 0, 0, 0), 8, kIllegalFunctionCall},
      {"length 0", com_record(30, 0, 0, 0, 0), 0, kIllegalFunctionCall},
      {"length 30, 8 bytes left", eight_bytes_of_30, 30, kIllegalFunctionCall},
      {"length 40000", com_record(30, 40000, 0, 0, 0), 40000, kOverflow},
      {"length 32768", com_record(30, 32768, 0, 0, 0), 32768, kOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavaidEntry entry = entry_number(1);
    EXPECT_EQ(error_of([&] { decode_com(c.section, 1, c.length, entry); }), c.expected_error);
  }
}

TEST(Com, LengthNineIsEnoughWithoutAc) {
  Bytes record = com_record(9, 9, 0x2500, 0x0022, 0);
  NavaidEntry entry = entry_number(1);
  decode_com(record, 1, 9, entry);
  EXPECT_EQ(entry.frequency_text, "122.25");
}

}  // namespace
}  // namespace tarnweld
