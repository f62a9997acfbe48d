#include "output/planner_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text/text_ops.h"

namespace tarnweld {
namespace {

struct PlannerField {
  std::size_t offset;
  std::size_t width;
};

constexpr PlannerField kTypeCodeField{0, 1};
constexpr PlannerField kIdentField{1, 5};
constexpr PlannerField kBaseNameField{28, 8};
constexpr PlannerField kNorthField{36, 5};
constexpr PlannerField kEastField{41, 5};
constexpr PlannerField kFrequencyField{50, 6};

// The record's blanks with the base name in its field.
PlannerRecord blank_record(std::string_view base_name) {
  PlannerRecord record;
  record.fill(kBlank);
  std::memcpy(record.data() + kBaseNameField.offset, base_name.data(),
              std::min(base_name.size(), kBaseNameField.width));
  return record;
}

// Writes the entry's texts into their fields, each at its full width: one
// copy of the width each, as an entry's texts are held in blanks.
void put_entry_fields(PlannerRecord& record, const NavaidEntry& entry) {
  char* const out = record.data();
  entry.type_code.put_field<kTypeCodeField.width>(out + kTypeCodeField.offset);
  entry.ident_text.put_field<kIdentField.width>(out + kIdentField.offset);
  entry.north_text.put_trimmed_field<kNorthField.width>(out + kNorthField.offset);
  entry.east_text.put_trimmed_field<kEastField.width>(out + kEastField.offset);
  entry.frequency_text.put_field<kFrequencyField.width>(out + kFrequencyField.offset);
}

}  // namespace

PlannerRecord planner_record(const NavaidEntry& entry, std::string_view base_name) {
  PlannerRecord record = blank_record(base_name);
  put_entry_fields(record, entry);
  return record;
}

PlannerWriter planner_writer(OutputFile& file, std::string_view base_name) {
  return PlannerWriter{&file, blank_record(base_name)};
}

void write_planner_record(PlannerWriter& planner, const NavaidEntry& entry) {
  put_entry_fields(planner.record, entry);
  write_through(*planner.file, std::string_view(planner.record.data(), planner.record.size()));
}

}  // namespace tarnweld
