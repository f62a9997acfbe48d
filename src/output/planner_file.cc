#include "output/planner_file.h"

#include <algorithm>
#include <span>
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

// Writes the first bytes of `text`, at most the field's width, over the
// field: on a record of blanks that is the fixed-width field, whose rest is
// blanks already.
void put_over_blanks(PlannerRecord& record, PlannerField field, std::string_view text) {
  const std::span<char> out = std::span(record).subspan(field.offset, field.width);
  std::copy_n(text.begin(), std::min(text.size(), field.width), out.begin());
}

}  // namespace

PlannerRecord planner_record(const NavaidEntry& entry, std::string_view base_name) {
  PlannerRecord record;
  record.fill(kBlank);
  put_over_blanks(record, kTypeCodeField, entry.type_code);
  put_over_blanks(record, kIdentField, entry.ident_text);
  put_over_blanks(record, kBaseNameField, base_name);
  put_over_blanks(record, kNorthField, trim_blanks(entry.north_text));
  put_over_blanks(record, kEastField, trim_blanks(entry.east_text));
  put_over_blanks(record, kFrequencyField, entry.frequency_text);
  return record;
}

void write_planner_record(OutputFile& planner, const NavaidEntry& entry,
                          std::string_view base_name) {
  const PlannerRecord record = planner_record(entry, base_name);
  write_through(planner, std::string_view(record.data(), record.size()));
}

}  // namespace tarnweld
