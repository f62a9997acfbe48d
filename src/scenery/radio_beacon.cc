#include <string>

#include "scenery/record_decoders.h"
#include "text/number_text.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

constexpr int kVorKind = 29;

}  // namespace

void decode_radio_beacon(ByteString section, long p, NavaidEntry& entry) {
  const ByteString r = take_bytes(section, p, kRadioBeaconLength);
  entry.range_nm = range_nautical_miles(word_value(take_bytes(r, 8, 2)));
  const int kind = byte_value(take_bytes(r, 10, 1));
  const float lower = bcd_value(take_bytes(r, 11, 1));
  const float upper = bcd_value(take_bytes(r, 12, 1));
  // The frequency: an NDB's is a whole number, a VOR's has hundredths.
  if (kind == kVorKind) {
    entry.type_text = "VOR";
    entry.type_code = "3";
    entry.frequency_text = radio_frequency_text(lower, upper);
  } else {
    entry.type_text = "NDB";
    entry.type_code = "4";
    const double frequency = 100.0 * static_cast<double>(upper) + static_cast<double>(lower);
    entry.frequency_text = trim_blanks(number_text(frequency));
  }
  entry.east = grid_coordinate(take_bytes(r, 14, 1), take_bytes(r, 15, 2));
  entry.east_text = number_text(whole_grid_value(entry.east));
  entry.north = grid_coordinate(take_bytes(r, 18, 1), take_bytes(r, 19, 2));
  entry.north_text = number_text(whole_grid_value(entry.north));
  entry.ident_text = entry.type_text;
  entry.ident_text += trim_blanks(number_text(entry.sequence));
}

}  // namespace tarnweld
