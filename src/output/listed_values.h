// The values of a record's listing line as texts of their own, for the
// outputs that show the listing's values outside its columns: the table
// and the map. Each number is rendered into the listing's own field, so the
// digits are the listing's by construction, and given without the blanks in
// front and without the "%" that marks a value too wide for the field,
// which is written whole (a range listed "%9058.8" is 9058.8).
//
//   field    listing's field   example
//   number   ###               9, 1000 (listed %1000)
//   north    #####.####        21360.0039
//   east     #####.####        6640.9961
//   range    ###.#             41.5
//   course   ###.##            163.33 (an ILS's)
//   slope    ##.#              3.0
#pragma once

#include <string>
#include <string_view>

#include "scenery/navaid_entry.h"
#include "text/fill_template.h"

namespace tarnweld {

enum class ListedField { kNumber, kNorth, kEast, kRange, kCourse, kSlope };

// Appends the field's text of the entry's value.
void append_listed(std::string& out, ListedField field, const NavaidEntry& entry);

// The same of a value given alone, such as the scenery's centre (a grid
// value in 65536ths, which no entry holds): a float for the number and the
// range, a double for a grid value.
void append_listed_value(std::string& out, ListedField field, TemplateValue value);

// The type text without its trailing blanks: "NDB", "OM".
[[nodiscard]] std::string_view listed_type(const NavaidEntry& entry);

// The frequency text as the listing's field holds it (cut to its 8 bytes),
// without blanks; empty where the listing says "n/a".
[[nodiscard]] std::string_view listed_frequency(const NavaidEntry& entry);

// The frequency's unit by the entry's kind: "kHz" for an NDB, "MHz" for the
// others, empty where there is no frequency.
[[nodiscard]] std::string_view frequency_unit(const NavaidEntry& entry);

}  // namespace tarnweld
