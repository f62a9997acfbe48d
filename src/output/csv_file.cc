#include "output/csv_file.h"

#include "errors/line_end.h"
#include "output/listing_file.h"
#include "text/exact_decimal.h"
#include "text/fill_template.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

// A field of the listing's ILS line as a template of its own, so that the
// table's digits are the listing's by construction.
consteval LineTemplate<1> listing_field(std::size_t index) {
  const TemplateField& field = kLongLineTemplate.fields[index];
  return make_template<1>(kLongLineTemplate.text.substr(field.start, field.width));
}

constexpr auto kNumberField = listing_field(0);
constexpr auto kRangeField = listing_field(4);
constexpr auto kCourseField = listing_field(6);
constexpr auto kSlopeField = listing_field(7);
constexpr std::size_t kFrequencyWidth = kLongLineTemplate.fields[5].width;
constexpr char kOverflowMark = '%';
constexpr std::string_view kNoFrequency = "n/a";

// Appends x as its listing field shows it, without the blanks in front and
// without the overflow mark. None of these texts needs quotes.
void append_listed_number(std::string& row, const LineTemplate<1>& field, float x) {
  const std::size_t start = row.size();
  fill_template(row, field, {x});
  row.resize(row.size() - kLineEnd.size());
  std::size_t first = start;
  while (first < row.size() && row[first] == kBlank) ++first;
  if (first < row.size() && row[first] == kOverflowMark) ++first;
  row.erase(start, first - start);
}

}  // namespace

void append_csv_field(std::string& row, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    row += field;
    return;
  }
  row += '"';
  for (const char c : field) {
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

void append_csv_row(std::string& out, const NavaidEntry& entry) {
  append_listed_number(out, kNumberField, entry.sequence);
  out += ',';
  const std::string_view type = trim_trailing(entry.type_text);
  append_csv_field(out, type);
  out += ',';
  append_exact_decimal(out, entry.north);
  out += ',';
  append_exact_decimal(out, entry.east);
  out += ',';
  append_listed_number(out, kRangeField, entry.range_nm);
  out += ',';
  // The frequency as the listing's field holds it, cut to its width.
  const std::string_view frequency =
      trim_blanks(entry.frequency_text.view().substr(0, kFrequencyWidth));
  if (frequency != kNoFrequency) {
    append_csv_field(out, frequency);
    out += ',';
    out += type == "NDB" ? "kHz" : "MHz";
  } else {
    out += ',';
  }
  out += ',';
  if (entry.uses_ils_line) {
    append_listed_number(out, kCourseField, entry.course);
    out += ',';
    append_listed_number(out, kSlopeField, entry.slope);
  } else {
    out += ',';
  }
  out += kLineEnd;
}

void write_csv_heading(OutputFile& csv) {
  put(csv, kCsvHeader);
  put(csv, kLineEnd);
}

void write_csv_row(OutputFile& csv, const NavaidEntry& entry) {
  append_csv_row(csv.buffer, entry);
  flush_when_full(csv);
}

}  // namespace tarnweld
