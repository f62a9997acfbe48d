#include "scenery/record_kinds.h"

#include "scenery/record_decoders.h"

namespace tarnweld {
namespace {

// The decoders that need no length word, in the table's one signature.
template <void (*decode)(ByteString, long, NavaidEntry&)>
void decode_fixed(ByteString section, long p, long, NavaidEntry& entry) {
  decode(section, p, entry);
}

constexpr std::array kRecordKinds{
    RecordKind{kRadioBeaconLength, decode_fixed<decode_radio_beacon>, LineShape::kShort, true},
    RecordKind{kIlsLength, decode_fixed<decode_ils>, LineShape::kWithCourse, false},
    RecordKind{kMarkerLength, decode_fixed<decode_marker>, LineShape::kShort, false},
    RecordKind{kAnyLength, decode_com, LineShape::kShort, false},
};
static_assert(kRecordKinds.back().length == kAnyLength, "the last row takes every other length");

}  // namespace

const RecordKind& record_kind(long length) {
  for (const RecordKind& kind : kRecordKinds) {
    if (kind.length == length) return kind;
  }
  return kRecordKinds.back();
}

}  // namespace tarnweld
