// The scenery file's header and its navaid section.
//
// The header is the file's first 73 bytes; a shorter file reads as its bytes
// followed by zero bytes. Words are unsigned little-endian.
//
//   offset width field           content
//        0     8                 not read
//        8     2 section_start   file offset of the section's first byte
//       10     2 section_end     one more than the 1-based file position of
//                                the section's last byte
//       12    14                 not read
//       26     4 center_east     grid value: low word = fraction in 1/65536,
//                                high word = stored grid word
//       30     4 center_north    as center_east
//       34     2 range_word      the scenery's range, in units of 256 metres
//       36     6                 not read
//       42    30 scenery_title   the title, exactly as stored
//       72     1                 not read
//
// The section is the section_end - section_start - 1 bytes at file offsets
// section_start to section_end - 2; bytes beyond the end of the file read as
// zero bytes. Example: start 73 and end 114 give the 40 bytes at offsets 73
// to 112.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tarnweld {

inline constexpr std::size_t kHeaderSize = 73;
inline constexpr std::size_t kTitleSize = 30;

// The smallest section that is walked; a smaller one ends the run early.
inline constexpr long kSmallestSection = 9;

// The largest section that is read. The section is built up as one text,
// whose old and new forms must both fit in the text space at each step, so
// a longer one exhausts it (error 14, "Out of string space").
inline constexpr long kLargestSection = 29000;

struct SceneryHeader {
  std::uint16_t section_start = 0;
  std::uint16_t section_end = 0;
  double center_east = 0;
  double center_north = 0;
  std::uint16_t range_word = 0;
  std::array<char, kTitleSize> scenery_title{};
};

// The header's fields from its 73 bytes.
[[nodiscard]] SceneryHeader decode_scenery_header(
    std::span<const std::uint8_t, kHeaderSize> bytes);

// The scenery's range in nautical miles: range_word * 256 / 1852, rounded
// to a single once. Example: 1852 gives 256.
[[nodiscard]] float scenery_range_nm(const SceneryHeader& header);

// section_end - section_start - 1, from -65536 to 65534.
[[nodiscard]] long section_size(const SceneryHeader& header);

struct HeaderRead {
  SceneryHeader header;
  float file_size = 0;  // the file's length, as a single
};

// Opens the scenery file (creating it empty when missing), takes its length
// and its header, and closes it.
[[nodiscard]] HeaderRead read_scenery_header(const std::string& name);

using NavaidSection = std::vector<std::uint8_t>;

// Opens the scenery file again into `file`, which stays open, and reads the
// section. Error 14 for a section of more than kLargestSection bytes.
// Precondition: section_size(header) >= kSmallestSection.
[[nodiscard]] NavaidSection read_navaid_section(const std::string& name,
                                                const SceneryHeader& header,
                                                std::optional<InputFile>& file);

}  // namespace tarnweld
