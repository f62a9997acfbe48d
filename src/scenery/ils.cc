#include "scenery/record_decoders.h"
#include "text/number_text.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

constexpr double kCourseDivisor = 3;
constexpr double kSlopeDivisor = 9100;

}  // namespace

void decode_ils(ByteString section, long p, NavaidEntry& entry) {
  entry.type_text = "ILS";
  const ByteString r = take_bytes(section, p, kIlsLength);
  entry.range_nm = range_nautical_miles(word_value(take_bytes(r, 8, 2)));
  const float lower = bcd_value(take_bytes(r, 11, 1));
  const float upper = bcd_value(take_bytes(r, 12, 1));
  entry.frequency_text = radio_frequency_text(lower, upper);
  entry.east = grid_coordinate(take_bytes(r, 14, 1), take_bytes(r, 15, 2));
  entry.north = grid_coordinate(take_bytes(r, 18, 1), take_bytes(r, 19, 2));
  // Each quotient of a 16-bit word by these small divisors lies too far from
  // a single's halfway point for rounding through a double to matter.
  entry.course = static_cast<float>(
      static_cast<double>(word_value(take_bytes(r, 21, 2))) / kCourseDivisor);
  entry.slope = static_cast<float>(
      static_cast<double>(word_value(take_bytes(r, 23, 2))) / kSlopeDivisor);
}

}  // namespace tarnweld
