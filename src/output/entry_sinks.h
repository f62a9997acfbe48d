// The outputs a run writes on request, besides the listing and the planner
// file, as the walk feeds them: the table <name>.csv (--csv) takes each
// listed entry's row at once; the map <name>.svg (--map) keeps each entry in
// its draft, and is drawn from the draft when the run closes its files,
// since its scale needs every position.
//
//   MapDraft draft;
//   draft.scenery_name = "KSEA.sc1";
//   draft.header = header;
//   const EntrySinks sinks{.table = &table, .map = &draft};
//   write_sink_headings(sinks);     // before the walk
//   hand_on(sinks, entry);          // for each entry, right after its line
//   write_map_draft(map, draft);    // at the close
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/map/map_heading.h"
#include "platform/files.h"
#include "scenery/navaid_entry.h"
#include "scenery/scenery_header.h"

namespace tarnweld {

// What the map shows, gathered while the run walks its records.
struct MapDraft {
  std::string scenery_name;          // the scenery file's name, as formed
  SceneryHeader header;              // its title and centre head the map
  std::vector<NavaidEntry> entries;  // every entry listed, in record order
  std::optional<MapFailure> stop;    // the run's first failure; none after a normal end
};

// Where the walk hands each entry it has listed: each output present only
// when the run writes it.
struct EntrySinks {
  OutputFile* table = nullptr;  // gets the entry's row
  MapDraft* map = nullptr;      // keeps the entry for the map

  [[nodiscard]] bool any() const { return table != nullptr || map != nullptr; }
};

// Writes what the sinks take before the first entry: the table's header row.
void write_sink_headings(const EntrySinks& sinks);

// Hands a listed entry to the sinks: its row to the table, then the entry
// to the map's draft.
void hand_on(const EntrySinks& sinks, const NavaidEntry& entry);

// Writes the map drawn from its draft into `map`, buffered.
void write_map_draft(OutputFile& map, const MapDraft& draft);

}  // namespace tarnweld
