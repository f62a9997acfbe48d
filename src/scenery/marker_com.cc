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
  const ByteString r = take_bytes(section, p, kMarkerLength);
  const int kind = byte_value(take_bytes(r, 11, 1));
  entry.type_text = kind == kMiddleMarkerKind  ? "MM "
                    : kind == kInnerMarkerKind ? "IM "
                                               : "OM ";
  entry.range_nm = range_nautical_miles(word_value(take_bytes(r, 8, 2)));
  entry.frequency_text = " n/a";
  entry.east = grid_coordinate(take_bytes(r, 6, 2));
  entry.north = grid_coordinate(take_bytes(r, 4, 2));
}

void decode_com(ByteString section, long p, long length, NavaidEntry& entry) {
  if (length > kLargestCount) raise_error(kOverflow);
  const ByteString r = take_bytes(section, p, length);
  const long q = find_text(r, kFrequencyMark);
  entry.type_text = "COM";
  entry.range_nm = range_nautical_miles(word_value(take_bytes(r, 8, 2)));
  const float lower = bcd_value(take_bytes(r, q + 5, 1));
  const float upper = bcd_value(take_bytes(r, q + 6, 1));
  entry.frequency_text = radio_frequency_text(lower, upper);
  entry.east = grid_coordinate(take_bytes(r, 6, 2));
  entry.north = grid_coordinate(take_bytes(r, 4, 2));
}

}  // namespace tarnweld
