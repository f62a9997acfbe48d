// The run: from the base name to the closed files, and the exit status.
//
//  1. The base name is the command line's word for it (base_name.h), or the
//     prompt's reply when the command line has none.
//  2. The scenery file <name>.sc1 gives its size and header (created empty
//     when missing); four screen lines follow, handed to the system at once.
//     A standard output or error that is one of the run's outputs (found by
//     the outputs' names) refuses the run with 70 right after them, the
//     screen lines and the report shown on the other stream.
//  3. A section of fewer than 9 bytes ends the run here: no output file is
//     opened, and those of earlier runs are left as they are.
//  4. The section is read; the planner file <name>.FPD, the listing file
//     <name>.nav and, when asked for, the table <name>.csv and the map
//     <name>.svg are opened in this order, each kept off the scenery file
//     and the outputs before it, and only once all are accepted are they
//     emptied (replacing earlier ones): a refused output costs no other
//     output its earlier bytes; the listing's heading and the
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

#include <optional>
#include <string_view>

#include "output/entry_sinks.h"
#include "output/output_channel.h"
#include "platform/console.h"
#include "run/options.h"
#include "run/version.h"
#include "scenery/field_decoders.h"
#include "scenery/navaid_entry.h"
#include "scenery/scenery_header.h"

namespace tarnweld {

// Runs the whole program on the command line's word for the base name
// (options.h: name_word), or without one; gives the exit status.
[[nodiscard]] int run_program(std::optional<std::string_view> name_word, Console& console,
                              const ExtraOutputs& extra = {});

// Walks the section's records, writing a line for each and a planner record
// for each NDB and VOR; with `sinks`, each entry goes there too, right after
// its line. Precondition: the section holds at least 9 bytes.
void walk_records(ByteString section, NavaidEntry& entry, OutputChannel& listing,
                  OutputFile& planner, std::string_view base_name,
                  const EntrySinks* sinks = nullptr);

}  // namespace tarnweld
