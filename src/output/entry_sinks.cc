#include "output/entry_sinks.h"

#include <optional>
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

namespace {

// The map's words for how the run ended: a record of 0 is none, the run
// having stopped after its walk.
MapFailure failure_of_stop(const std::optional<MapStop>& stop) {
  if (!stop) return {};
  return MapFailure{
      .number = stop->number,
      .message = stop->message,
      .record = stop->record > 0 ? std::optional(static_cast<float>(stop->record)) : std::nullopt};
}

}  // namespace

void write_map_draft(OutputFile& map, const MapDraft& draft) {
  const MapHeading heading{
      .scenery_title = std::string_view(draft.header.scenery_title.data(), kTitleSize),
      .file_name = draft.scenery_name,
      .center_north = draft.header.center_north,
      .center_east = draft.header.center_east,
      .failure = failure_of_stop(draft.stop)};
  write_map(map, heading, draft.entries);
}

}  // namespace tarnweld
