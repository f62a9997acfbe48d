#include "scenery/scenery_header.h"

#include <algorithm>

#include "scenery/field_decoders.h"
#include "text/run_error.h"

namespace tarnweld {
namespace {

constexpr std::size_t kSectionStartOffset = 8;
constexpr std::size_t kSectionEndOffset = 10;
constexpr std::size_t kCenterEastOffset = 26;
constexpr std::size_t kCenterNorthOffset = 30;
constexpr std::size_t kRangeOffset = 34;
constexpr std::size_t kTitleOffset = 42;

std::uint16_t header_word(ByteString bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(word_value(bytes.subspan(offset, 2)));
}

}  // namespace

SceneryHeader decode_scenery_header(std::span<const std::uint8_t, kHeaderSize> bytes) {
  const ByteString all(bytes);
  SceneryHeader header;
  header.section_start = header_word(all, kSectionStartOffset);
  header.section_end = header_word(all, kSectionEndOffset);
  header.center_east = header_grid_coordinate(all.subspan(kCenterEastOffset, 4));
  header.center_north = header_grid_coordinate(all.subspan(kCenterNorthOffset, 4));
  header.range_word = header_word(all, kRangeOffset);
  std::copy_n(all.begin() + kTitleOffset, kTitleSize, header.scenery_title.begin());
  return header;
}

float scenery_range_nm(const SceneryHeader& header) {
  return range_nautical_miles(header.range_word);
}

long section_size(const SceneryHeader& header) {
  return static_cast<long>(header.section_end) - header.section_start - 1;
}

HeaderRead read_scenery_header(const std::string& name) {
  InputFile file = open_scenery_file(name);
  HeaderRead read;
  read.file_size = static_cast<float>(file_length(file));
  std::array<std::uint8_t, kHeaderSize> bytes{};
  read_at(file, 0, bytes);
  close_input(file);
  read.header = decode_scenery_header(bytes);
  return read;
}

NavaidSection read_navaid_section(const std::string& name, const SceneryHeader& header,
                                  std::optional<InputFile>& file) {
  file = open_scenery_file(name);
  const long size = section_size(header);
  if (size > kLargestSection) raise_error(kOutOfStringSpace);
  NavaidSection section(static_cast<std::size_t>(size));
  read_at(*file, header.section_start, section);
  return section;
}

}  // namespace tarnweld
