// The decoded values of the navaid record being handled. One entry serves
// the whole run: each decoder overwrites the fields it sets, and the others
// keep what an earlier record left.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scenery/field_decoders.h"
#include "text/decimal_count.h"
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

// The values are held in the record's own domains, from which each output
// writes its texts in integers: the grid position in whole 256ths (every
// grid value of a record is one: a fraction byte over a word), the range as
// its stored word. north(), east() and range_nm() are the values these
// stand for, for what reads the values as numbers (the map, and the
// general fill of a template).
struct NavaidEntry {
  DecimalCount sequence;                     // running record number, from 1, with its digits
  ShortText type_text;                       // "NDB", "VOR", "ILS", "OM ", "MM ", "IM ", "COM"
  NavaidKind kind = NavaidKind::kCom;        // the kind type_text names
  std::uint32_t north_256ths = 0;            // grid position, listed under "FS North"
  std::uint32_t east_256ths = 0;             // grid position, listed under "FS East"
  std::uint16_t range_word = 0;              // reception range, in units of 256 metres
  ShortText frequency_text;                  // "350", "113.9", or " n/a" for a marker
  float course = 0;                          // ILS only
  float slope = 0;                           // ILS only
  LineShape line_shape = LineShape::kShort;  // set by the walk from the record's kind
  bool writes_planner_record = false;        // an NDB or VOR: a planner record follows
  // Set by the NDB/VOR decoder only: "4" NDB, "3" VOR.
  ShortText type_code;

  // The grid values, exact: 16384.5 of 4194432 256ths.
  [[nodiscard]] double north() const { return north_256ths / kGridFractionUnit; }
  [[nodiscard]] double east() const { return east_256ths / kGridFractionUnit; }
  // The range in nautical miles of 1852 metres, rounded to a single once:
  // a word of 1852 is 256.
  [[nodiscard]] float range_nm() const { return range_nautical_miles(range_word); }

  static constexpr double kGridFractionUnit = 256;
};

}  // namespace tarnweld
