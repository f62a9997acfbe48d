// The table file <name>.csv: the navaids as comma-separated values, as
// RFC 4180 has them. UTF-8 with no byte-order mark, every line (the last
// included) ended by CR LF, a header row, then one row for each line the
// listing writes for a record, in the same order. A field is quoted only
// where it must be: one holding a comma, a double quote, a CR or an LF is
// written in double quotes, its double quotes doubled.
//
//   column          value                                              example
//   number          the record number, as the listing's digits show it       9
//   type            the type text without its trailing blanks                OM
//   north           the grid value north, every decimal digit it has  21360.00390625
//   east            the grid value east, the same                     6640.99609375
//   range_nm        the range, as the listing's digits show it            41.5
//   frequency       the frequency text as listed; empty for "n/a"          335
//   frequency_unit  kHz for an NDB, MHz for the others; empty with it      kHz
//   course_deg      an ILS's course, as listed; empty for the others    163.33
//   slope_deg       an ILS's slope, as listed; empty for the others        3.0
//   ident           the type without blanks, then the number              NDB1
//
// "As the listing's digits show them": as listed_values.h gives them, the
// listing's digits without the "%" of a value too wide for its field. The
// ident joins rows with each other and with the planner file, whose
// identifier field holds its first five characters (NDB1, VOR123 as VOR12).
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "scenery/navaid_entry.h"

namespace tarnweld {

inline constexpr std::string_view kCsvHeader =
    "number,type,north,east,range_nm,frequency,frequency_unit,course_deg,slope_deg,ident";

// Appends one field, quoted where it must be. Examples: 110.3 is written as
// it stands, a,b as "a,b", say "hi" as "say ""hi""".
void append_csv_field(std::string& row, std::string_view field);

// Appends the entry's row, its line end included.
void append_csv_row(std::string& out, const NavaidEntry& entry);

// Writes the header row and its line end.
void write_csv_heading(OutputFile& csv);

// Writes the entry's row, buffered as the listing's lines are.
void write_csv_row(OutputFile& csv, const NavaidEntry& entry);

}  // namespace tarnweld
