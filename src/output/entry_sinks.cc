#include "output/entry_sinks.h"

#include <string_view>

#include "output/csv_file.h"
#include "output/map/map_file.h"

namespace tarnweld {

void write_sink_headings(const EntrySinks& sinks) {
  if (sinks.table != nullptr) write_csv_heading(*sinks.table);
}

void hand_on(const EntrySinks& sinks, const NavaidEntry& entry) {
  if (sinks.table != nullptr) write_csv_row(*sinks.table, entry);
  if (sinks.map != nullptr) sinks.map->entries.push_back(entry);
}

void write_map_draft(OutputFile& map, const MapDraft& draft) {
  const MapHeading heading{
      .scenery_title = std::string_view(draft.header.scenery_title.data(), kTitleSize),
      .file_name = draft.scenery_name,
      .center_north = draft.header.center_north,
      .center_east = draft.header.center_east,
      .failure = draft.stop.value_or(MapFailure{})};
  write_map(map, heading, draft.entries);
}

}  // namespace tarnweld
