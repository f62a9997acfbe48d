#include "scenery/scenery_header.h"

#include <algorithm>
#include <utility>

#include "errors/run_error.h"
#include "scenery/field_decoders.h"

namespace tarnweld {
namespace {

ByteString header_field(ByteString bytes, HeaderField field) {
  return bytes.subspan(field.offset, field.width);
}

std::uint16_t header_word(ByteString bytes, HeaderField field) {
  return static_cast<std::uint16_t>(word_value(header_field(bytes, field)));
}

}  // namespace

SceneryHeader decode_scenery_header(std::span<const std::uint8_t, kHeaderSize> bytes) {
  const ByteString all(bytes);
  SceneryHeader header;
  constexpr const SceneryHeaderLayout& at = kHeaderLayout;
  header.section_start = header_word(all, at.section_start);
  header.section_end = header_word(all, at.section_end);
  header.center_east = header_grid_coordinate(header_field(all, at.center_east));
  header.center_north = header_grid_coordinate(header_field(all, at.center_north));
  header.range_word = header_word(all, at.range_word);
  const ByteString title = header_field(all, at.scenery_title);
  std::copy(title.begin(), title.end(), header.scenery_title.begin());
  return header;
}

SceneryHeader scenery_header(std::span<const std::uint8_t> file_start) {
  std::array<std::uint8_t, kHeaderSize> bytes{};
  std::copy_n(file_start.begin(), std::min(file_start.size(), kHeaderSize), bytes.begin());
  return decode_scenery_header(bytes);
}

float scenery_range_nm(const SceneryHeader& header) {
  return range_nautical_miles(header.range_word);
}

long section_size(const SceneryHeader& header) {
  return static_cast<long>(header.section_end) - header.section_start - 1;
}

SectionBounds section_bounds(const SceneryHeader& header) {
  const long size = section_size(header);
  if (size > kLargestSection) raise_error(kOutOfStringSpace);
  return {header.section_start, static_cast<std::size_t>(size)};
}

NavaidSection navaid_section(NavaidSection bytes_read, std::size_t size) {
  bytes_read.resize(size, 0);
  return bytes_read;
}

}  // namespace tarnweld
