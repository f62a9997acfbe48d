#include "support/navaid_mix.h"

#include "support/scenery_builder.h"

namespace tarnweld::support {
namespace {

// A linear congruential sequence: the same numbers on every system.
class Numbers {
 public:
  explicit Numbers(std::uint32_t seed) : state_(seed) {}
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::uint16_t word() { return static_cast<std::uint16_t>(next()); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(next()); }
  std::uint8_t bcd() {
    const std::uint32_t n = next() % 100;
    return static_cast<std::uint8_t>((n / 10) * 16 + n % 10);
  }

 private:
  std::uint32_t state_;
};

}  // namespace

std::string mixed_section(int count, std::uint32_t seed) {
  Numbers n(seed);
  std::string section;
  constexpr int kKinds = 7;
  for (int i = 0; i < count; ++i) {
    // Most ranges short, as real ones are; every eighth over the whole span,
    // the first the widest of all.
    const std::uint16_t range = i == 0       ? 65535
                                : i % 8 == 0 ? n.word()
                                             : static_cast<std::uint16_t>(n.next() % 600);
    switch (i % kKinds) {
      case 0:
      case 1:
        section += radio_beacon_record({.kind = static_cast<std::uint8_t>(i % kKinds ? 29 : 0),
                                        .range = range,
                                        .bcd_low = n.bcd(),
                                        .bcd_high = static_cast<std::uint8_t>(n.bcd() & 0x17),
                                        .east_fraction = n.byte(),
                                        .east_word = n.word(),
                                        .north_fraction = n.byte(),
                                        .north_word = n.word()});
        break;
      case 2: {
        // Most courses below 360 degrees; every eighth ILS's over the whole
        // span, the first's the widest.
        std::uint16_t course = static_cast<std::uint16_t>(n.next() % 1080);
        if (i % 56 == 2) course = i == 2 ? std::uint16_t{65535} : n.word();
        section += ils_record({.range = range,
                               .bcd_low = n.bcd(),
                               .bcd_high = 0x10,
                               .east_fraction = n.byte(),
                               .east_word = n.word(),
                               .north_fraction = n.byte(),
                               .north_word = n.word(),
                               .course = course,
                               .slope = static_cast<std::uint16_t>(n.next() % 40000)});
        break;
      }
      case 3:
      case 4:
      case 5: {
        constexpr std::uint8_t kKindBytes[] = {kOuterMarkerKind, kMiddleMarkerKind,
                                               kInnerMarkerKind};
        section += marker_record({.kind = kKindBytes[i % kKinds - 3],
                                  .north_word = n.word(),
                                  .east_word = n.word(),
                                  .range = range});
        break;
      }
      default:
        section += com_record({.size = 16,
                               .north_word = n.word(),
                               .east_word = n.word(),
                               .range = range,
                               .ac_position = i % 2 ? std::optional<std::size_t>(10) : std::nullopt,
                               .bcd_decimals = n.bcd(),
                               .bcd_upper = n.bcd()});
        break;
    }
  }
  return section;
}

}  // namespace tarnweld::support
