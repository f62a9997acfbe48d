// The planner file <name>.FPD: one 300-byte record for every NDB and VOR,
// back to back, nothing else. A record is blanks except for these fields,
// each a text left-aligned, cut to its width or padded with blanks:
//
//   offset width content
//        0     1 type code: "4" NDB, "3" VOR
//        1     5 identifier: type and record number ("NDB7", "VOR12" of VOR123)
//       28     8 the run's base name, as it was given
//       36     5 north, a whole number ("16384", "0")
//       41     5 east, a whole number
//       50     6 frequency ("113.9", "350", "266.65")
#pragma once

#include <array>
#include <string_view>

#include "platform/files.h"
#include "scenery/navaid_entry.h"

namespace tarnweld {

inline constexpr std::size_t kPlannerRecordSize = 300;

using PlannerRecord = std::array<char, kPlannerRecordSize>;

// The record of an NDB or VOR entry: 300 blanks with the six fields above
// written over them. It depends only on the entry's type code, identifier,
// north, east and frequency texts and on the base name. Example: an NDB
// seventh in its section, at north " 16384", east " 0", 350 kHz, in a run on
// "nyc", gives "4NDB7", 23 blanks, "nyc     163840    ", 4 blanks, "350",
// and blanks to the 300th byte.
[[nodiscard]] PlannerRecord planner_record(const NavaidEntry& entry, std::string_view base_name);

// The planner file of one run as its records are written: the file, and
// the record's blanks with the run's base name in its field, held from one
// record to the next, so that each record is only its entry's fields
// written over the one before, each at its full width.
struct PlannerWriter {
  OutputFile* file = nullptr;
  PlannerRecord record{};
};

[[nodiscard]] PlannerWriter planner_writer(OutputFile& file, std::string_view base_name);

// Builds the entry's record and hands it to the system at once (one write),
// so that a refusal is seen at this record, behind its listing line.
void write_planner_record(PlannerWriter& planner, const NavaidEntry& entry);

}  // namespace tarnweld
