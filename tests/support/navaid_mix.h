// A navaid section of many records of every kind, their fields drawn from a
// fixed pseudo-random sequence: positions over the whole grid with their
// fractions, every range up to the widest (listed "%9058.8"), courses up to
// 21845 degrees (listed "%21845.00"), record numbers past 999. A table or a
// map of it meets every width of every field, and the most records a
// section holds.
//
//   SceneryFile scenery{.title = "MIX", .section = mixed_section(1400)};
#pragma once

#include <cstdint>
#include <string>

namespace tarnweld::support {

// `count` records, the kinds in turn: NDB, VOR, ILS, outer, middle and
// inner marker, COM (every other one with its frequency behind "AC"). The
// same count and seed always give the same bytes. With 1400 records the
// section holds 24,400 bytes.
[[nodiscard]] std::string mixed_section(int count, std::uint32_t seed = 1);

}  // namespace tarnweld::support
