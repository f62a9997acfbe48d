// The scenery file as the run reads it: opened twice, once for its length
// and header, and again for its navaid section, which it keeps open until
// the run closes its files. What the bytes mean is the scenery folder's.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"
#include "scenery/scenery_header.h"

namespace tarnweld {

struct HeaderRead {
  SceneryHeader header;
  float file_size = 0;   // the file's length, as a single
  bool created = false;  // it did not exist: the opening created it, empty
};

// Opens the scenery file (creating it empty when missing), takes its length
// and its header (scenery_header), and closes it.
[[nodiscard]] HeaderRead read_scenery_header(const std::string& name);

// Opens the scenery file again into `file`, which stays open, and reads the
// section (section_bounds, navaid_section). Error 14 for a section of more
// than kLargestSection bytes. Precondition: section_size(header) >=
// kSmallestSection.
[[nodiscard]] NavaidSection read_navaid_section(const std::string& name,
                                                const SceneryHeader& header,
                                                std::optional<InputFile>& file);

}  // namespace tarnweld
