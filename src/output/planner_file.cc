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
// put_over_blanks copies at most two pieces of four bytes.
static_assert(std::max({kTypeCodeField.width, kIdentField.width, kBaseNameField.width,
                        kNorthField.width, kEastField.width, kFrequencyField.width}) <= 8);

// Writes the first bytes of `text`, at most the field's width, over the
// field: on a record of blanks that is the fixed-width field, whose rest is
// blanks already.
void put_over_blanks(PlannerRecord& record, PlannerField field, std::string_view text) {
  const std::size_t n = std::min(text.size(), field.width);
  char* const out = record.data() + field.offset;
  // Two to eight bytes are copied as two pieces of fixed size, the first and
  // the last four (or two), which overlap when there are fewer than eight
  // (or four): the compiler makes a copy by count a loop of single bytes.
  // Saves about 120 instructions a record (callgrind, measure.py).
  if (n >= 4) {
    std::memcpy(out, text.data(), 4);
    std::memcpy(out + n - 4, text.data() + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(out, text.data(), 2);
    std::memcpy(out + n - 2, text.data() + n - 2, 2);
  } else if (n == 1) {
    out[0] = text[0];
  }
}

}  // namespace

PlannerRecord planner_record(const NavaidEntry& entry, std::string_view base_name) {
  PlannerRecord record;
  // Blanked in fills of at most 128 bytes, which are built as stores of 16
  // bytes: a fill of the whole record is a repeated store, whose every step
  // callgrind counts, and the array's own fill a loop of eight-byte stores;
  // saves about 30 instructions a record (measure.py).
  constexpr std::size_t kFillPiece = 128;
  for (std::size_t at = 0; at < record.size(); at += kFillPiece) {
    std::memset(record.data() + at, kBlank, std::min(kFillPiece, record.size() - at));
  }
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
