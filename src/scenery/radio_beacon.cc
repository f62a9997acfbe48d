#include <cstdint>

#include "scenery/record_decoders.h"

namespace tarnweld {
namespace {

constexpr int kVorKind = 29;
constexpr std::string_view kVorText = "VOR";
constexpr std::string_view kNdbText = "NDB";
static_assert(kVorText.size() == kNdbText.size());

// The values of an NDB/VOR record's fields; the grid values in 256ths.
struct RadioBeaconFields {
  float range_word = 0;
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
      .range_word = static_cast<float>(whole_field_word(r, at.range)),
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
  fields.range_word = word_value(take_field(r, at.range));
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
  entry.range_nm = range_nautical_miles(fields.range_word);
  const std::string_view type = fields.kind == kVorKind ? kVorText : kNdbText;
  entry.type_text = type;
  // The frequency: an NDB's is a whole number, a VOR's has hundredths.
  if (fields.kind == kVorKind) {
    entry.kind = NavaidKind::kVor;
    entry.type_code = "3";
    entry.frequency_text = radio_frequency_text(fields.lower, fields.upper);
  } else {
    entry.kind = NavaidKind::kNdb;
    entry.type_code = "4";
    entry.frequency_text = ndb_frequency_text(fields.lower, fields.upper);
  }
  // The grid values in whole 256ths: each value exact as a double, and its
  // whole number for the planner in integers (whole_grid_value(v)).
  constexpr double kFractionUnit = 256;
  entry.east = fields.east / kFractionUnit;
  entry.east_whole = whole_grid_number(fields.east);
  entry.north = fields.north / kFractionUnit;
  entry.north_whole = whole_grid_number(fields.north);
}

}  // namespace tarnweld
