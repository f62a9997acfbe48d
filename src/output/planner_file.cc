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

}  // namespace

PlannerRecord planner_record(const NavaidEntry& entry, std::string_view base_name) {
  PlannerRecord record;
  record.fill(kBlank);
  char* const out = record.data();
  // The entry's texts are held in blanks: each one's field is a copy of its
  // width.
  entry.type_code.put_field<kTypeCodeField.width>(out + kTypeCodeField.offset);
  entry.ident_text.put_field<kIdentField.width>(out + kIdentField.offset);
  std::memcpy(out + kBaseNameField.offset, base_name.data(),
              std::min(base_name.size(), kBaseNameField.width));
  entry.north_text.put_trimmed_field<kNorthField.width>(out + kNorthField.offset);
  entry.east_text.put_trimmed_field<kEastField.width>(out + kEastField.offset);
  entry.frequency_text.put_field<kFrequencyField.width>(out + kFrequencyField.offset);
  return record;
}

void write_planner_record(OutputFile& planner, const NavaidEntry& entry,
                          std::string_view base_name) {
  const PlannerRecord record = planner_record(entry, base_name);
  write_through(planner, std::string_view(record.data(), record.size()));
}

}  // namespace tarnweld
