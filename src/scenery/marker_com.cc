#include <array>

#include "scenery/record_decoders.h"
#include "text/number_text.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

constexpr int kMiddleMarkerKind = 250;
constexpr int kInnerMarkerKind = 246;
constexpr long kLargestCount = 32767;  // a record length is a signed 16-bit count
constexpr std::array<std::uint8_t, 2> kFrequencyMark{'A', 'C'};

}  // namespace

void decode_marker(ByteString section, long p, NavaidEntry& entry) {
  constexpr const MarkerLayout& at = kMarkerLayout;
  const ByteString r = take_bytes(section, p, kMarkerLength);
  const int kind = byte_value(take_field(r, at.kind));
  if (kind == kMiddleMarkerKind) {
    entry.type_text = "MM ";
    entry.kind = NavaidKind::kMiddleMarker;
  } else if (kind == kInnerMarkerKind) {
    entry.type_text = "IM ";
    entry.kind = NavaidKind::kInnerMarker;
  } else {
    entry.type_text = "OM ";
    entry.kind = NavaidKind::kOuterMarker;
  }
  entry.range_word = range_word(take_field(r, at.range));
  entry.frequency_text = " n/a";
  entry.east_256ths = grid_in_256ths(take_field(r, at.east));
  entry.north_256ths = grid_in_256ths(take_field(r, at.north));
}

void decode_com(ByteString section, long p, long length, NavaidEntry& entry) {
  if (length > kLargestCount) raise_error(kOverflow);
  constexpr const ComLayout& at = kComLayout;
  const ByteString r = take_bytes(section, p, length);
  const long q = find_text(r, kFrequencyMark);
  entry.type_text = "COM";
  entry.kind = NavaidKind::kCom;
  entry.range_word = range_word(take_field(r, at.range));
  const float lower = bcd_value(take_bytes(r, q + at.lower.position, at.lower.width));
  const float upper = bcd_value(take_bytes(r, q + at.upper.position, at.upper.width));
  entry.frequency_text = radio_frequency_text(lower, upper);
  entry.east_256ths = grid_in_256ths(take_field(r, at.east));
  entry.north_256ths = grid_in_256ths(take_field(r, at.north));
}

}  // namespace tarnweld
