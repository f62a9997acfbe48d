#include "output/listed_values.h"

#include <array>

#include "errors/line_end.h"
#include "output/listing_file.h"
#include "text/fill_template.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

// A field of the listing's ILS line as a template of its own.
consteval LineTemplate<1> listing_field(std::size_t index) {
  const TemplateField& field = kLongLineTemplate.fields[index];
  return make_template<1>(kLongLineTemplate.text.substr(field.start, field.width));
}

// In the order of ListedField.
constexpr std::array kFields{listing_field(0), listing_field(2), listing_field(3),
                             listing_field(4), listing_field(6), listing_field(7)};
constexpr std::size_t kFrequencyWidth = kLongLineTemplate.fields[5].width;
constexpr char kOverflowMark = '%';
constexpr std::string_view kNoFrequency = "n/a";

// Each kind's frequency unit, in the order of NavaidKind.
constexpr std::array<std::string_view, 7> kUnits{"kHz", "MHz", "MHz", "MHz", "MHz", "MHz", "MHz"};
static_assert(kUnits.size() == kNavaidKindCount, "a unit for each navaid kind");

TemplateValue value_of(ListedField field, const NavaidEntry& entry) {
  switch (field) {
    case ListedField::kNumber:
      return static_cast<float>(entry.sequence);
    case ListedField::kNorth:
      return entry.north();
    case ListedField::kEast:
      return entry.east();
    case ListedField::kRange:
      return entry.range_nm();
    case ListedField::kCourse:
      return entry.course;
    case ListedField::kSlope:
      break;
  }
  return entry.slope;
}

}  // namespace

void append_listed(std::string& out, ListedField field, const NavaidEntry& entry) {
  append_listed_value(out, field, value_of(field, entry));
}

void append_listed_value(std::string& out, ListedField field, TemplateValue value) {
  const std::size_t start = out.size();
  fill_template(out, kFields[static_cast<std::size_t>(field)], {value});
  out.resize(out.size() - kLineEnd.size());
  std::size_t first = start;
  while (first < out.size() && out[first] == kBlank) ++first;
  if (first < out.size() && out[first] == kOverflowMark) ++first;
  out.erase(start, first - start);
}

std::string_view listed_type(const NavaidEntry& entry) { return trim_trailing(entry.type_text); }

std::string_view listed_frequency(const NavaidEntry& entry) {
  const std::string_view text = trim_blanks(entry.frequency_text.view().substr(0, kFrequencyWidth));
  return text == kNoFrequency ? std::string_view() : text;
}

std::string_view frequency_unit(const NavaidEntry& entry) {
  if (listed_frequency(entry).empty()) return {};
  return kUnits[static_cast<std::size_t>(entry.kind)];
}

}  // namespace tarnweld
