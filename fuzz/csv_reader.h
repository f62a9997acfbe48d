// A strict reader of comma-separated values as RFC 4180 has them, for the
// fuzz targets: every record ended by CR LF (the last one too), a field
// either plain (no comma, double quote, CR or LF) or in double quotes with
// its double quotes doubled, and every record as many fields as the first.
// It shares no code with the program's table writer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct CsvTable {
  std::vector<std::vector<std::string>> records;  // the header row first
  std::string error;                              // empty when the text is such a table
};

inline CsvTable read_csv(std::string_view text) {
  CsvTable table;
  std::size_t i = 0;
  const auto fail = [&](const std::string& what) {
    table.error = what + " at byte " + std::to_string(i);
    return table;
  };
  if (text.empty()) return fail("no header row");
  std::vector<std::string> record;
  std::string field;
  while (i < text.size()) {
    field.clear();
    if (text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= text.size()) return fail("a quoted field without its closing quote");
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '"' && text[i] != '\r' &&
             text[i] != '\n') {
        field += text[i++];
      }
      if (i < text.size() && text[i] == '"') return fail("a double quote inside a plain field");
      if (i < text.size() && text[i] == '\n') return fail("an LF without its CR");
    }
    record.push_back(field);
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    if (!text.substr(i).starts_with("\r\n")) return fail("a record not ended by CR LF");
    i += 2;
    if (!table.records.empty() && record.size() != table.records.front().size()) {
      return fail("a record of " + std::to_string(record.size()) + " fields, not " +
                  std::to_string(table.records.front().size()));
    }
    table.records.push_back(std::move(record));
    record.clear();
  }
  if (!record.empty()) return fail("a record not ended by CR LF");
  return table;
}

}  // namespace fuzz
