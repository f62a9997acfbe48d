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

// Fills the data fields of a record of blanks at `record`.
void put_fields(char* record, const NavaidEntry& entry, std::string_view base_name) {
  const auto put_field = [record](PlannerField field, std::string_view text) {
    put_fitted(text, record + field.offset, field.width);
  };
  put_field(kTypeCodeField, entry.type_code);
  put_field(kIdentField, entry.ident_text);
  put_field(kBaseNameField, base_name);
  put_field(kNorthField, trim_blanks(entry.north_text));
  put_field(kEastField, trim_blanks(entry.east_text));
  put_field(kFrequencyField, entry.frequency_text);
}

}  // namespace

PlannerRecord planner_record(const NavaidEntry& entry, std::string_view base_name) {
  PlannerRecord record;
  record.fill(kBlank);
  put_fields(record.data(), entry, base_name);
  return record;
}

void write_planner_record(OutputFile& planner, const NavaidEntry& entry,
                          std::string_view base_name) {
  std::string& out = planner.buffer;
  const std::size_t start = out.size();
  out.append(kPlannerRecordSize, kBlank);
  put_fields(out.data() + start, entry, base_name);
  put(planner, {});  // hands a full buffer to the system
}

}  // namespace tarnweld
