#include <string>

#include "scenery/record_decoders.h"
#include "text/number_text.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

constexpr int kVorKind = 29;

}  // namespace

void decode_radio_beacon(ByteString section, long p, NavaidEntry& entry) {
  constexpr const RadioBeaconLayout& at = kRadioBeaconLayout;
  const ByteString r = take_bytes(section, p, kRadioBeaconLength);
  entry.range_nm = range_nautical_miles(word_value(take_field(r, at.range)));
  const int kind = byte_value(take_field(r, at.kind));
  const float lower = bcd_value(take_field(r, at.lower));
  const float upper = bcd_value(take_field(r, at.upper));
  // The frequency: an NDB's is a whole number, a VOR's has hundredths.
  if (kind == kVorKind) {
    entry.type_text = "VOR";
    entry.type_code = "3";
    entry.frequency_text = radio_frequency_text(lower, upper);
  } else {
    entry.type_text = "NDB";
    entry.type_code = "4";
    entry.frequency_text = ndb_frequency_text(lower, upper);
  }
  entry.east = grid_coordinate(take_field(r, at.east_fraction), take_field(r, at.east));
  entry.east_text = number_text(whole_grid_value(entry.east));
  entry.north = grid_coordinate(take_field(r, at.north_fraction), take_field(r, at.north));
  entry.north_text = number_text(whole_grid_value(entry.north));
  entry.ident_text = entry.type_text;
  entry.ident_text += trim_blanks(number_text(entry.sequence));
}

}  // namespace tarnweld
