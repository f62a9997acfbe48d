// The decoders of the navaid records. Each takes the section, the position p
// (from 1) of the record's first byte, and fills the entry's fields for its
// kind. A record shorter than the fields it reads ends the run with error 5
// before anything of it is written.
//
// NDB/VOR record, 20 bytes (offset: content):
//    0 not read         1-2 length word 20      3-6 not read
//    7-8 range word     9 kind byte: 29 VOR, else NDB
//   10 BCD, lower two frequency digits   11 BCD, upper two frequency digits
//   12 not read        13 east fraction (1/256)   14-15 east grid word
//   16 not read        17 north fraction (1/256)  18-19 north grid word
//
// ILS record, 24 bytes: offsets 0-19 as above (offset 9 not read), then
//   20-21 course word (course = word / 3)   22-23 slope word (slope = word / 9100)
//
// Marker record, 14 bytes:
//    0 not read   1-2 length word 14   3-4 north grid word   5-6 east grid word
//    7-8 range word   9 not read   10 kind: 250 MM, 246 IM, else OM   11-13 not read
//
// Communication record, L bytes (any length but 14, 20 and 24):
//    0 not read   1-2 length word L   3-4 north grid word   5-6 east grid word
//    7-8 range word; at q, the first "AC" of the record (q = 0 without one):
//    q+4 BCD, the two decimals   q+5 BCD, the two digits behind the leading 1
//    (positions from 1: R(q+5) and R(q+6))
//
// Frequencies: NDB 100 * B12 + B11 (0x50, 0x03: "350"); VOR, ILS and
// communication (100 + upper) + lower / 100, the double nearest it
// (0x90, 0x13: "113.9"). Ranges: word * 256 / 1852 nautical miles.
#pragma once

#include "scenery/field_decoders.h"
#include "scenery/navaid_entry.h"

namespace tarnweld {

inline constexpr long kRadioBeaconLength = 20;
inline constexpr long kIlsLength = 24;
inline constexpr long kMarkerLength = 14;

// Sets type_text, range_nm, frequency_text, east, north, east_text,
// north_text, type_code and ident_text.
void decode_radio_beacon(ByteString section, long p, NavaidEntry& entry);

// Sets type_text, range_nm, frequency_text, east, north, course and slope.
void decode_ils(ByteString section, long p, NavaidEntry& entry);

// Sets type_text, range_nm, frequency_text (" n/a"), east and north.
void decode_marker(ByteString section, long p, NavaidEntry& entry);

// Sets the same fields as decode_marker. Error 6 for a length of 32768 or
// more, which cannot be taken as a signed 16-bit count.
void decode_com(ByteString section, long p, long length, NavaidEntry& entry);

}  // namespace tarnweld
