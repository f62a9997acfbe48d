// The decoders of the navaid records. Each takes the section, the position p
// (from 1) of the record's first byte, and fills the entry's fields for its
// kind. A record shorter than the fields it reads ends the run with error 5
// before anything of it is written.
//
// The layouts below are the records' fields, named once: position (from 1)
// and width as the format gives them, read by the decoders by these names.
// Words are unsigned little-endian; a byte not named is not read.
//
// Frequencies: NDB 100 * upper + lower (0x50, 0x03: "350"); VOR, ILS and
// communication (100 + upper) + lower / 100, the double nearest it
// (0x90, 0x13: "113.9"). Ranges: word * 256 / 1852 nautical miles. Grid
// words are stored shifted (grid_shift), fractions in 1/256.
#pragma once

#include "scenery/field_decoders.h"
#include "scenery/navaid_entry.h"

namespace tarnweld {

inline constexpr long kRadioBeaconLength = 20;
inline constexpr long kIlsLength = 24;
inline constexpr long kMarkerLength = 14;

// Every record: its first byte (not read), then its length word, which
// selects the decoder: 20, 24, 14, and any other length for communication.
inline constexpr RecordField kLengthWord{2, 2};

// NDB/VOR record, 20 bytes.
struct RadioBeaconLayout {
  RecordField range{8, 2};            // range word, in units of 256 metres
  RecordField kind{10, 1};            // 29 VOR, any other NDB
  RecordField lower{11, 1};           // BCD, the frequency's lower two digits
  RecordField upper{12, 1};           // BCD, its upper two digits
  RecordField east_fraction{14, 1};   // in 1/256
  RecordField east{15, 2};            // east grid word
  RecordField north_fraction{18, 1};  // in 1/256
  RecordField north{19, 2};           // north grid word
};
inline constexpr RadioBeaconLayout kRadioBeaconLayout{};

// ILS record, 24 bytes: positions 1-20 as the NDB/VOR record, the kind byte
// not read.
struct IlsLayout {
  RecordField range{8, 2};
  RecordField lower{11, 1};
  RecordField upper{12, 1};
  RecordField east_fraction{14, 1};
  RecordField east{15, 2};
  RecordField north_fraction{18, 1};
  RecordField north{19, 2};
  RecordField course{21, 2};  // course = word / 3
  RecordField slope{23, 2};   // slope = word / 9100
};
inline constexpr IlsLayout kIlsLayout{};

// Marker record, 14 bytes.
struct MarkerLayout {
  RecordField north{4, 2};  // north grid word
  RecordField east{6, 2};   // east grid word
  RecordField range{8, 2};
  RecordField kind{11, 1};  // 250 MM, 246 IM, any other OM
};
inline constexpr MarkerLayout kMarkerLayout{};

// Communication record, L bytes (any length but 14, 20 and 24): positions
// 1-9 as the marker record, and at q, the position of the first "AC" in the
// record (q = 0 without one), the frequency's two BCD bytes. Their positions
// below count from q.
struct ComLayout {
  RecordField north{4, 2};
  RecordField east{6, 2};
  RecordField range{8, 2};
  RecordField lower{5, 1};  // at q + 5: BCD, the two decimals
  RecordField upper{6, 1};  // at q + 6: BCD, the two digits behind the leading 1
};
inline constexpr ComLayout kComLayout{};

// Sets type_text, kind, range_word, frequency_text, east_256ths,
// north_256ths and type_code.
void decode_radio_beacon(ByteString section, long p, NavaidEntry& entry);

// Sets type_text, kind, range_word, frequency_text, east_256ths,
// north_256ths, course and slope.
void decode_ils(ByteString section, long p, NavaidEntry& entry);

// Sets type_text, kind, range_word, frequency_text (" n/a"), east_256ths
// and north_256ths.
void decode_marker(ByteString section, long p, NavaidEntry& entry);

// Sets the same fields as decode_marker. Error 6 for a length of 32768 or
// more, which cannot be taken as a signed 16-bit count.
void decode_com(ByteString section, long p, long length, NavaidEntry& entry);

}  // namespace tarnweld
