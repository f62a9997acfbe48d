// The navaid record kinds, one row each: the length word that selects the
// kind, its decoder, the shape of its listing line and whether it writes a
// planner record. The record walk reads this table and nothing else about
// the kinds, so a new kind is a decoder and a row; one with a line of a new
// shape also adds that shape's template to the listing writer.
//
//   length  decoder               line shape   planner record
//   20      decode_radio_beacon   short        yes
//   24      decode_ils            with course  no
//   14      decode_marker         short        no
//   other   decode_com            short        no
//
// The rows are tried in this order; the last one takes every length the
// others do not, 0 included.
//
// A decoder sets the entry's NavaidKind beside its type text, and the
// outputs read the kind, never the text. A new kind of navaid (not only a
// new record layout) is therefore also a NavaidKind and a row in each table
// indexed by it, whose sizes the compiler checks against the enumeration:
// the map's style (class name, legend text, colour, symbol shape) and the
// table's frequency unit. The listing, the planner record and the table's
// other columns take its type text as it is.
#pragma once

#include <array>

#include "scenery/field_decoders.h"
#include "scenery/navaid_entry.h"
#include "scenery/record_decoders.h"

namespace tarnweld {

struct RecordKind {
  // The length word that selects the row; kAnyLength in the last row.
  long length = 0;
  // Fills the entry's fields from the record at position p (from 1), whose
  // length word is `length`.
  void (*decode)(ByteString section, long p, long length, NavaidEntry& entry) = nullptr;
  LineShape line_shape = LineShape::kShort;
  bool writes_planner_record = false;
};

inline constexpr long kAnyLength = -1;

namespace record_kind_rows {

// The decoders that need no length word, in the table's one signature.
template <void (*decode)(ByteString, long, NavaidEntry&)>
void decode_fixed(ByteString section, long p, long, NavaidEntry& entry) {
  decode(section, p, entry);
}

inline constexpr std::array kRows{
    RecordKind{kRadioBeaconLength, decode_fixed<decode_radio_beacon>, LineShape::kShort, true},
    RecordKind{kIlsLength, decode_fixed<decode_ils>, LineShape::kWithCourse, false},
    RecordKind{kMarkerLength, decode_fixed<decode_marker>, LineShape::kShort, false},
    RecordKind{kAnyLength, decode_com, LineShape::kShort, false},
};
static_assert(kRows.back().length == kAnyLength, "the last row takes every other length");

}  // namespace record_kind_rows

// The row whose length is `length`, or the last row. Example: 24 gives the
// ILS row, 16 and 0 the communication row. (Defined here: the walk asks it
// for every record.)
[[nodiscard]] inline const RecordKind& record_kind(long length) {
  for (const RecordKind& kind : record_kind_rows::kRows) {
    if (kind.length == length) return kind;
  }
  return record_kind_rows::kRows.back();
}

}  // namespace tarnweld
