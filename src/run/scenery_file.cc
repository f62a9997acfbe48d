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
  NavaidSection bytes(bounds.size);  // not zeroed: read_at sets every byte
  read_at(*file, bounds.offset, bytes);
  return navaid_section(std::move(bytes), bounds.size);
}

}  // namespace tarnweld
