// The navaid section of the budget scenery, built in memory: 1,400 NDB and
// VOR records of 20 bytes whose values vary with their number, byte for
// byte the section that measure.py writes into FULL.sc1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scenery/navaid_entry.h"
#include "scenery/record_decoders.h"
#include "scenery/scenery_header.h"

namespace tarnweld::bench {

inline constexpr std::size_t kBudgetRecords = 1400;
inline constexpr std::size_t kBudgetRecordLength = 20;

inline void put_word(NavaidSection& s, std::size_t offset, std::uint32_t word) {
  s[offset] = static_cast<std::uint8_t>(word & 0xFF);
  s[offset + 1] = static_cast<std::uint8_t>((word >> 8) & 0xFF);
}

// Record i: kind 29 (VOR) for odd i, 7 (NDB) for even; BCD frequency digits,
// range, fractions and grid words from small multiples of i.
inline NavaidSection budget_section() {
  NavaidSection s(kBudgetRecords * kBudgetRecordLength, 0);
  for (std::size_t i = 0; i < kBudgetRecords; ++i) {
    const std::size_t r = i * kBudgetRecordLength;
    put_word(s, r + 1, kBudgetRecordLength);
    put_word(s, r + 7, static_cast<std::uint32_t>((i * 13) % 400));
    s[r + 9] = i % 2 != 0 ? 29 : 7;
    s[r + 10] = static_cast<std::uint8_t>(((i * 7) % 10) << 4 | (i * 3) % 10);
    s[r + 11] = static_cast<std::uint8_t>(((i / 10) % 10) << 4 | i % 10);
    s[r + 13] = static_cast<std::uint8_t>((i * 37) % 256);
    put_word(s, r + 14, static_cast<std::uint32_t>((i * 91) % 65536));
    s[r + 17] = static_cast<std::uint8_t>((i * 11) % 256);
    put_word(s, r + 18, static_cast<std::uint32_t>((i * 53) % 65536));
  }
  return s;
}

// The entries of the budget section's records, decoded once.
inline std::vector<NavaidEntry> budget_entries(const NavaidSection& section) {
  std::vector<NavaidEntry> entries(kBudgetRecords);
  for (std::size_t i = 0; i < kBudgetRecords; ++i) {
    entries[i].sequence = static_cast<std::uint32_t>(i + 1);
    decode_radio_beacon(section, static_cast<long>(i * kBudgetRecordLength + 1), entries[i]);
  }
  return entries;
}

}  // namespace tarnweld::bench
