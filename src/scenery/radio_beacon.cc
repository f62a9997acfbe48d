#include <cstdint>

#include "scenery/record_decoders.h"

namespace tarnweld {
namespace {

constexpr int kVorKind = 29;
constexpr ShortText kVorText = "VOR";
constexpr ShortText kNdbText = "NDB";
constexpr ShortText kVorCode = "3";
constexpr ShortText kNdbCode = "4";

// The values of an NDB/VOR record's fields; the grid values in 256ths.
struct RadioBeaconFields {
  int range_word = 0;
  int kind = 0;
  int lower = 0;  // BCD values
  int upper = 0;
  std::uint32_t east = 0;
  std::uint32_t north = 0;
};

// A record whose 20 bytes all lie in the section: no field can be short,
// so each is read at its place with no test of its length.
RadioBeaconFields whole_record_fields(ByteString r) {
  constexpr const RadioBeaconLayout& at = kRadioBeaconLayout;
  return {
      .range_word = whole_field_word(r, at.range),
      .kind = whole_field_byte(r, at.kind),
      .lower = bcd_of(whole_field_byte(r, at.lower)),
      .upper = bcd_of(whole_field_byte(r, at.upper)),
      .east = grid_in_256ths(whole_field_byte(r, at.east_fraction), whole_field_word(r, at.east)),
      .north =
          grid_in_256ths(whole_field_byte(r, at.north_fraction), whole_field_word(r, at.north))};
}

// A record that the section's end cuts short: each field through the
// checked reads, in the record's order, so that the first one short ends
// the run with error 5.
RadioBeaconFields short_record_fields(ByteString r) {
  constexpr const RadioBeaconLayout& at = kRadioBeaconLayout;
  RadioBeaconFields fields;
  fields.range_word = static_cast<int>(word_value(take_field(r, at.range)));
  fields.kind = byte_value(take_field(r, at.kind));
  fields.lower = static_cast<int>(bcd_value(take_field(r, at.lower)));
  fields.upper = static_cast<int>(bcd_value(take_field(r, at.upper)));
  fields.east = grid_in_256ths(take_field(r, at.east_fraction), take_field(r, at.east));
  fields.north = grid_in_256ths(take_field(r, at.north_fraction), take_field(r, at.north));
  return fields;
}

}  // namespace

void decode_radio_beacon(ByteString section, long p, NavaidEntry& entry) {
  const ByteString r = take_bytes(section, p, kRadioBeaconLength);
  const RadioBeaconFields fields = static_cast<long>(r.size()) == kRadioBeaconLength
                                       ? whole_record_fields(r)
                                       : short_record_fields(r);
  entry.range_word = static_cast<std::uint16_t>(fields.range_word);
  entry.east_256ths = fields.east;
  entry.north_256ths = fields.north;
  // The type and the frequency: an NDB's is a whole number, a VOR's has
  // hundredths.
  if (fields.kind == kVorKind) {
    entry.kind = NavaidKind::kVor;
    entry.type_text = kVorText;
    entry.type_code = kVorCode;
    put_radio_frequency_text(entry.frequency_text, fields.lower, fields.upper);
  } else {
    entry.kind = NavaidKind::kNdb;
    entry.type_text = kNdbText;
    entry.type_code = kNdbCode;
    put_ndb_frequency_text(entry.frequency_text, fields.lower, fields.upper);
  }
}

}  // namespace tarnweld
