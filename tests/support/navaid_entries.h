// A navaid entry as a decoder leaves it, for the output tests that build
// entries by hand: the type text and the kind it names, set together.
//
//   NavaidEntry vor = entry_of_type("VOR");  // kind NavaidKind::kVor
//
//   set_grid(vor, 16384.5, 0.25);  // north and east, held in 256ths
//   vor.range_word = range_word_of(256);  // 1852: a range of 256 nm
//
// A header alone: it names the program's entry, which the support library
// itself does not link.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "scenery/navaid_entry.h"

namespace tarnweld::support {

// The type texts the decoders write, with their kinds.
inline constexpr std::array<std::pair<std::string_view, NavaidKind>, kNavaidKindCount> kTypeKinds{{
    {"NDB", NavaidKind::kNdb},
    {"VOR", NavaidKind::kVor},
    {"ILS", NavaidKind::kIls},
    {"OM ", NavaidKind::kOuterMarker},
    {"MM ", NavaidKind::kMiddleMarker},
    {"IM ", NavaidKind::kInnerMarker},
    {"COM", NavaidKind::kCom},
}};

// Sets the type text and its kind; a text no decoder writes keeps the kind.
inline void set_type(NavaidEntry& entry, std::string_view type_text) {
  entry.type_text = type_text;
  for (const auto& [text, kind] : kTypeKinds) {
    if (text == type_text) entry.kind = kind;
  }
}

// Sets the grid position of the values given, which must be whole 256ths
// from 0 to 2^24 - 1/256 of them (as every record's grid value is), so that
// a test states its values as the listing shows them.
inline void set_grid(NavaidEntry& entry, double north, double east) {
  const auto in_256ths = [](double v) {
    const double scaled = v * NavaidEntry::kGridFractionUnit;
    if (!(scaled >= 0 && scaled < 4'294'967'296.0) || scaled != std::floor(scaled)) {
      throw std::invalid_argument("not a grid value of whole 256ths");
    }
    return static_cast<std::uint32_t>(scaled);
  };
  entry.north_256ths = in_256ths(north);
  entry.east_256ths = in_256ths(east);
}

// The range word nearest a range in nautical miles (a word lists as
// word * 256 / 1852 of them). Example: 256 gives 1852.
inline std::uint16_t range_word_of(double nautical_miles) {
  return static_cast<std::uint16_t>(std::lround(nautical_miles * 1852 / 256));
}

inline NavaidEntry entry_of_type(std::string_view type_text) {
  NavaidEntry entry;
  set_type(entry, type_text);
  return entry;
}

}  // namespace tarnweld::support
