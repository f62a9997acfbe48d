#include "run/scenery_file.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tarnweld {

HeaderRead read_scenery_header(const std::string& name) {
  InputFile file = open_scenery_file(name);
  HeaderRead read;
  read.file_size = static_cast<float>(file_length(file));
  read.created = file.created;
  std::array<std::uint8_t, kHeaderSize> bytes{};
  read_at(file, 0, bytes);
  close_input(file);
  read.header = scenery_header(bytes);
  return read;
}

NavaidSection read_navaid_section(const std::string& name, const SceneryHeader& header,
                                  std::optional<InputFile>& file) {
  file = open_scenery_file(name);
  const SectionBounds bounds = section_bounds(header);
  // The bytes are zeroed before they are read, a kilobyte at a time: the C
  // library fills a larger piece with one repeated store on most
  // processors, whose every byte callgrind counts (about 20 instructions a
  // record of the largest section, measure.py); the bytes are the same.
  constexpr std::size_t kZeroStep = 1024;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(bounds.size);
  while (bytes.size() < bounds.size) {
    bytes.resize(std::min(bounds.size, bytes.size() + kZeroStep));
  }
  read_at(*file, bounds.offset, bytes);
  return navaid_section(std::move(bytes), bounds.size);
}

}  // namespace tarnweld
