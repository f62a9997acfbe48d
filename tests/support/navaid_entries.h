// A navaid entry as a decoder leaves it, for the output tests that build
// entries by hand: the type text and the kind it names, set together.
//
//   NavaidEntry vor = entry_of_type("VOR");  // kind NavaidKind::kVor
//
// A header alone: it names the program's entry, which the support library
// itself does not link.
#pragma once

#include <array>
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

inline NavaidEntry entry_of_type(std::string_view type_text) {
  NavaidEntry entry;
  set_type(entry, type_text);
  return entry;
}

}  // namespace tarnweld::support
