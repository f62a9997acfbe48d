#include "output/planner_file.h"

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

void put_field(PlannerRecord& record, PlannerField field, std::string_view text) {
  put_fitted(text, record.data() + field.offset, field.width);
}

}  // namespace

PlannerRecord planner_record(const NavaidEntry& entry, std::string_view base_name) {
  PlannerRecord record;
  record.fill(kBlank);
  put_field(record, kTypeCodeField, entry.type_code);
  put_field(record, kIdentField, entry.ident_text);
  put_field(record, kBaseNameField, base_name);
  put_field(record, kNorthField, trim_blanks(entry.north_text));
  put_field(record, kEastField, trim_blanks(entry.east_text));
  put_field(record, kFrequencyField, entry.frequency_text);
  return record;
}

void write_planner_record(OutputFile& planner, const NavaidEntry& entry,
                          std::string_view base_name) {
  const PlannerRecord record = planner_record(entry, base_name);
  put(planner, std::string_view(record.data(), record.size()));
}

}  // namespace tarnweld
