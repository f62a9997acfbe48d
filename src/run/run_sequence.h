// The run: from the base name to the closed files, and the exit status.
//
//  1. The base name is word 1 of the command tail, or the prompt's reply.
//  2. The scenery file <name>.sc1 gives its size and header (created empty
//     when missing); four screen lines follow, handed to the system at once.
//  3. A section of fewer than 9 bytes ends the run here: no output file is
//     opened, and those of earlier runs are left as they are.
//  4. The section is read; the planner file <name>.FPD and the listing file
//     <name>.nav are created (replacing earlier ones), then, when asked
//     for, the table <name>.csv and the map <name>.svg, each kept off the
//     scenery file and the outputs before it; the listing's heading and the
//     table's header row are written, and the section is walked record by
//     record: the length word behind each record's first byte chooses the
//     record's kind (scenery/record_kinds.h: its decoder, line shape and
//     planner record), the record's line is written (buffered), its table
//     row (buffered) and its place kept for the map, and for an NDB or VOR
//     its planner record (handed to the system at once).
//  5. The scenery file, the listing file and the table are closed; the map
//     is written, since its scale needs every position, and closed; the
//     planner file is closed.
//
// A failure anywhere ends the run with its report on the screen, shown at
// once (an allocation that fails is error 7, "Out of memory"); the files
// are still closed in that order, everything written before the failure
// flushed, and the map written whole with the records before the failing
// one, its heading naming the failure (the record being walked, or none
// for a failure after the walk, at the listing's or the table's close).
// The exit status is 0 after a normal or an early end, and the error
// number after a failure (the number of the first, when closing fails
// again).
#pragma once

#include <string_view>
#include <vector>

#include "output/output_channel.h"
#include "platform/console.h"
#include "run/version.h"
#include "scenery/navaid_entry.h"
#include "scenery/scenery_header.h"

namespace tarnweld {

// The outputs a run writes besides the listing and the planner file, as the
// options ask for them: --csv the table <name>.csv, --map the map <name>.svg.
struct ExtraOutputs {
  bool csv = false;
  bool map = false;
};

// Runs the whole program on a command tail; gives the exit status.
[[nodiscard]] int run_program(std::string_view command_tail, Console& console,
                              const ExtraOutputs& extra = {});

// Where the walk hands each entry it has listed, besides the listing and the
// planner file: the outputs the run writes on request, each present only
// when it is written.
struct EntrySinks {
  OutputFile* csv = nullptr;                // gets the entry's row
  std::vector<NavaidEntry>* map = nullptr;  // keeps the entry for the map
};

// Walks the section's records, writing a line for each and a planner record
// for each NDB and VOR; with `sinks`, each entry goes there too, right after
// its line. Precondition: the section holds at least 9 bytes.
void walk_records(const NavaidSection& section, NavaidEntry& entry, OutputChannel& listing,
                  OutputFile& planner, std::string_view base_name,
                  const EntrySinks* sinks = nullptr);

}  // namespace tarnweld
