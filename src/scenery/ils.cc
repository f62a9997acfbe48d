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
  entry.kind = NavaidKind::kIls;
  constexpr const IlsLayout& at = kIlsLayout;
  const ByteString r = take_bytes(section, p, kIlsLength);
  entry.range_word = range_word(take_field(r, at.range));
  const float lower = bcd_value(take_field(r, at.lower));
  const float upper = bcd_value(take_field(r, at.upper));
  entry.frequency_text = radio_frequency_text(lower, upper);
  entry.east_256ths = grid_in_256ths(take_field(r, at.east_fraction), take_field(r, at.east));
  entry.north_256ths = grid_in_256ths(take_field(r, at.north_fraction), take_field(r, at.north));
  // Each quotient of a 16-bit word by these small divisors lies too far from
  // a single's halfway point for rounding through a double to matter.
  entry.course = static_cast<float>(static_cast<double>(word_value(take_field(r, at.course))) /
                                    kCourseDivisor);
  entry.slope =
      static_cast<float>(static_cast<double>(word_value(take_field(r, at.slope))) / kSlopeDivisor);
}

}  // namespace tarnweld
