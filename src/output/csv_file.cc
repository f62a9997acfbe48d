#include "output/csv_file.h"

#include <string>

#include "errors/line_end.h"
#include "output/listed_values.h"
#include "text/exact_decimal.h"

namespace tarnweld {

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
  // The numbers' texts never need quotes.
  append_listed(out, ListedField::kNumber, entry);
  out += ',';
  append_csv_field(out, listed_type(entry));
  out += ',';
  append_exact_decimal(out, entry.north());
  out += ',';
  append_exact_decimal(out, entry.east());
  out += ',';
  append_listed(out, ListedField::kRange, entry);
  out += ',';
  append_csv_field(out, listed_frequency(entry));
  out += ',';
  out += frequency_unit(entry);
  out += ',';
  if (entry.line_shape == LineShape::kWithCourse) {
    append_listed(out, ListedField::kCourse, entry);
    out += ',';
    append_listed(out, ListedField::kSlope, entry);
  } else {
    out += ',';
  }
  out += ',';
  std::string ident(listed_type(entry));
  append_listed(ident, ListedField::kNumber, entry);
  append_csv_field(out, ident);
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
