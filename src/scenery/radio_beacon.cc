#include <cstdint>
#include <string>

#include "scenery/record_decoders.h"
#include "text/decimal_digits.h"
#include "text/number_text.h"
#include "text/short_copy.h"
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
    entry.kind = NavaidKind::kVor;
    entry.type_code = "3";
    entry.frequency_text = radio_frequency_text(lower, upper);
  } else {
    entry.type_text = "NDB";
    entry.kind = NavaidKind::kNdb;
    entry.type_code = "4";
    entry.frequency_text = ndb_frequency_text(lower, upper);
  }
  // The grid values in whole 256ths: each value exact as a double, and its
  // whole number for the planner text in integers, with no rounding of a
  // single and no test of its kind on the way (the same texts as
  // number_text(whole_grid_value(v))): about 60 instructions a record fewer
  // (callgrind, measure.py).
  constexpr double kFractionUnit = 256;
  const std::uint32_t east =
      grid_in_256ths(take_field(r, at.east_fraction), take_field(r, at.east));
  entry.east = east / kFractionUnit;
  assign_whole_number_text(entry.east_text, whole_grid_number(east));
  const std::uint32_t north =
      grid_in_256ths(take_field(r, at.north_fraction), take_field(r, at.north));
  entry.north = north / kFractionUnit;
  assign_whole_number_text(entry.north_text, whole_grid_number(north));
  // The identifier: the type and the record number's text without its
  // blank. The walk counts the number in whole numbers, so it is written
  // behind the type from its digits (the text trim_blanks(number_text(n))
  // gives), with no text made and trimmed: about 40 instructions a record
  // fewer (callgrind, measure.py).
  constexpr float kWholeLimit = 10'000'000.0F;  // number_text's whole numbers
  const float n = entry.sequence;
  const auto whole = n >= 1 && n < kWholeLimit ? static_cast<std::uint32_t>(n) : 0;
  if (whole != 0 && static_cast<float>(whole) == n) {
    entry.ident_text.rebuild([&](char* out) {
      const std::string_view type = entry.type_text;
      copy_short(out, type.data(), type.size());
      return put_whole_digits(out + type.size(), whole);
    });
  } else {
    entry.ident_text = entry.type_text;
    entry.ident_text += trim_blanks(number_text(n));
  }
}

}  // namespace tarnweld
