// The decoded values of the navaid record being handled. One entry serves
// the whole run: each decoder overwrites the fields it sets, and the others
// keep what an earlier record left.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/short_text.h"

namespace tarnweld {

// The shape of a record's listing line; the listing writer holds each
// shape's template.
enum class LineShape {
  kShort,       // number, type, north, east, range, frequency
  kWithCourse,  // the same, then an ILS's course and slope
};

// The navaid's kind, set by its decoder beside its type text: the outputs
// that style or measure a navaid by its kind (the map's symbols, the
// table's unit) read this, never the text. kCount is no kind: it counts
// them, so that a table indexed by kind can check its size.
enum class NavaidKind {
  kNdb,
  kVor,
  kIls,
  kOuterMarker,
  kMiddleMarker,
  kInnerMarker,
  kCom,
  kCount,
};

inline constexpr std::size_t kNavaidKindCount = static_cast<std::size_t>(NavaidKind::kCount);

struct NavaidEntry {
  float sequence = 0;                        // running record number, from 1
  ShortText type_text;                       // "NDB", "VOR", "ILS", "OM ", "MM ", "IM ", "COM"
  NavaidKind kind = NavaidKind::kCom;        // the kind type_text names
  double north = 0;                          // grid position, listed under "FS North"
  double east = 0;                           // grid position, listed under "FS East"
  float range_nm = 0;                        // reception range in nautical miles
  ShortText frequency_text;                  // "350", "113.9", or " n/a" for a marker
  float course = 0;                          // ILS only
  float slope = 0;                           // ILS only
  LineShape line_shape = LineShape::kShort;  // set by the walk from the record's kind
  bool writes_planner_record = false;        // an NDB or VOR: a planner record follows
  // Planner values, set by the NDB/VOR decoder only. The planner writer
  // writes their texts (and the identifier, type_text and sequence) into
  // its record itself, so that no text of them is made and then copied.
  ShortText type_code;            // "4" NDB, "3" VOR
  std::uint32_t north_whole = 0;  // whole grid value, a half up: 16385 of 16384.5
  std::uint32_t east_whole = 0;
};

}  // namespace tarnweld
