#include "output/planner_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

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
void put_over_blanks(char* record, PlannerField field, std::string_view text) {
  const std::size_t kept = std::min(text.size(), field.width);
  char* const out = record + field.offset;
  for (std::size_t i = 0; i < kept; ++i) out[i] = text[i];
}

// The same for a text that lies in the storage of `held` (all of it or a
// part), which can be read beyond the text's end: eight bytes are moved at
// once, then the eight from the text's end on are blanked again. The bytes
// so written beyond the field belong to fields written later, or to blanks.
constexpr std::size_t kMove = 8;
constexpr std::array<char, kMove> kMoveBlanks = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

static_assert(kFrequencyField.offset + kFrequencyField.width + kMove <= kPlannerRecordSize);

void put_held_over_blanks(char* record, PlannerField field, std::string_view text,
                          const ShortText& held) {
  const std::size_t kept = std::min(text.size(), field.width);
  const char* const storage_end = held.view().data() + kShortTextCapacity;
  if (field.width > kMove || text.data() + kMove > storage_end) {
    put_over_blanks(record, field, text);
    return;
  }
  char* const out = record + field.offset;
  std::memcpy(out, text.data(), kMove);
  std::memcpy(out + kept, kMoveBlanks.data(), kMove);
}

// Fills the data fields of a record of blanks at `record`, in the order of
// their offsets, which put_held_over_blanks needs.
void put_fields(char* record, const NavaidEntry& entry, std::string_view base_name) {
  put_held_over_blanks(record, kTypeCodeField, entry.type_code, entry.type_code);
  put_held_over_blanks(record, kIdentField, entry.ident_text, entry.ident_text);
  put_over_blanks(record, kBaseNameField, base_name);
  put_held_over_blanks(record, kNorthField, trim_blanks(entry.north_text), entry.north_text);
  put_held_over_blanks(record, kEastField, trim_blanks(entry.east_text), entry.east_text);
  put_held_over_blanks(record, kFrequencyField, entry.frequency_text, entry.frequency_text);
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
