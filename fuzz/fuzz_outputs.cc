// Writes the table and the map of a scenery made by the fuzzer, in memory,
// and reads them back as their users do: the table as RFC 4180 values, the
// map as an XML document.
//
// The input, zero bytes standing in for any beyond its end:
//   30 bytes    the scenery title, code page 437, any bytes at all;
//   1 byte n,   then n bytes: the scenery file's name, any bytes at all
//               (also the base name the planner records carry);
//   8 bytes     the header's centre east and centre north, as stored;
//   the rest    the navaid section (at least 9 bytes, zero bytes added),
//               walked record by record as the run walks it.
//
// A walk may end with error 5 (a short record) or 6 (a length word of 32768
// or more); anything else it raises traps. Then, for the records listed
// before the end:
//   - the table reads as RFC 4180 values, UTF-8 without a byte-order mark,
//     a header row of column names, then exactly one row for each listing
//     line, in order, its number and type those of the line;
//   - the map is a well-formed XML document with no script, no event
//     attribute and no reference to anything outside it, in which every
//     navaid's number and type stand together in the tooltip (<title>) of a
//     shape, the title's glyphs and (when it is text XML takes as it is) the
//     file name stand in the text, whatever markup they hold.
// The sanitizers catch the rest: no crash, no undefined behaviour, no leak.
// With FUZZ_OUTPUTS_SHOW set in the environment, each input's table and map
// are written to the standard error.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "csv_reader.h"
#include "errors/run_error.h"
#include "output/csv_file.h"
#include "output/entry_sinks.h"
#include "output/map/map_file.h"
#include "output/output_channel.h"
#include "platform/files.h"
#include "run/run_sequence.h"
#include "scenery/navaid_entry.h"
#include "scenery/scenery_header.h"
#include "text/code_page_437.h"
#include "text/utf8_text.h"
#include "xml_reader.h"

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_outputs: %s\n", what.c_str());
  __builtin_trap();
}

// The outputs' texts after the walk, and how it ended.
struct WrittenOutputs {
  std::string listing_lines;  // the records' lines, without the heading
  std::string table;
  std::string map;
  int error = 0;  // the walk's error number, 0 when it went to the end
};

// The one place that knows how the run hands a walk's entries to the table
// and the map: the table's header row, the walk handing each listed entry
// on, then the map of every entry listed (also after a failing record).
WrittenOutputs write_outputs(const tarnweld::SceneryHeader& header,
                             const tarnweld::NavaidSection& section, std::string_view name) {
  tarnweld::OutputFile listing_file = tarnweld::memory_output();
  tarnweld::OutputFile planner = tarnweld::memory_output();
  tarnweld::OutputFile csv = tarnweld::memory_output();
  tarnweld::MapDraft draft;
  tarnweld::OutputChannel listing{&listing_file, false, 0};
  const tarnweld::EntrySinks sinks{&csv, &draft};
  tarnweld::NavaidEntry entry;
  WrittenOutputs written;
  tarnweld::write_csv_heading(csv);
  try {
    tarnweld::walk_records(section, entry, listing, planner, name, &sinks);
  } catch (const tarnweld::RunError& error) {
    written.error = error.number;
  }
  const tarnweld::MapHeading heading{
      .scenery_title = std::string_view(header.scenery_title.data(), tarnweld::kTitleSize),
      .file_name = name,
      .center_north = header.center_north,
      .center_east = header.center_east,
      // A failing record is named in the heading, as the run's map names it.
      .failure = {
          .number = written.error,
          .message =
              written.error == 0 ? std::string_view() : tarnweld::error_message(written.error),
          .record = written.error == 0 ? std::nullopt : std::optional(entry.sequence.value())}};
  written.map = tarnweld::map_svg(heading, draft.entries);
  written.listing_lines = std::move(listing_file.buffer);
  written.table = std::move(csv.buffer);
  return written;
}

// The words of a text, split at blanks and the punctuation a tooltip puts
// between its values.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n,:;()", i);
    if (begin == std::string_view::npos) break;
    std::size_t end = text.find_first_of(" \t\r\n,:;()", begin);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(begin, end - begin));
    i = end;
  }
  return words;
}

struct ListedLine {
  std::string_view number;  // as listed, without the "%" of a number too wide
  std::string_view type;
};

std::vector<ListedLine> listed_lines(std::string_view lines) {
  std::vector<ListedLine> listed;
  while (!lines.empty()) {
    const std::size_t end = lines.find("\r\n");
    if (end == std::string_view::npos) finding("a listing line without its CR LF");
    const std::vector<std::string_view> words = words_of(lines.substr(0, end));
    if (words.size() < 2) finding("a listing line without its number and type");
    std::string_view number = words[0];
    if (number.starts_with('%')) number.remove_prefix(1);
    listed.push_back({number, words[1]});
    lines.remove_prefix(end + 2);
  }
  return listed;
}

bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = fuzz::xml_detail::decode_utf8(text, code);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

void check_table(std::string_view table, const std::vector<ListedLine>& lines) {
  if (table.starts_with("\xEF\xBB\xBF")) finding("the table begins with a byte-order mark");
  if (!is_utf8(table)) finding("the table is no UTF-8");
  const fuzz::CsvTable read = fuzz::read_csv(table);
  if (!read.error.empty()) finding("the table is no RFC 4180 table: " + read.error);
  const std::vector<std::string>& header = read.records.front();
  std::size_t type_column = header.size();
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (header[k].empty() ||
        header[k].find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos) {
      finding("the table's first row is no row of column names");
    }
    if (header[k] == "type") type_column = k;
  }
  if (header.front() != "number" || type_column == header.size()) {
    finding("the table's header names no number and type columns");
  }
  if (read.records.size() - 1 != lines.size()) {
    finding("the table has " + std::to_string(read.records.size() - 1) + " rows for " +
            std::to_string(lines.size()) + " listing lines");
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::vector<std::string>& row = read.records[k + 1];
    if (row.front() != lines[k].number || row[type_column] != lines[k].type) {
      finding("table row " + std::to_string(k + 1) + " is " + row.front() + " " + row[type_column] +
              ", its listing line " + std::string(lines[k].number) + " " +
              std::string(lines[k].type));
    }
  }
}

// Text an XML document carries as it stands: UTF-8 of characters XML takes
// that are no controls, no noncharacters and no format characters.
bool is_plain_text(std::string_view text) {
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = fuzz::xml_detail::decode_utf8(text, code);
    // (A format character is shown as U+FFFD on the map, so a name that
    // holds one is not found there as given.)
    if (length == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0xFFFE ||
        code == 0xFFFF || tarnweld::is_format_character(code)) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}

void check_map(std::string_view map, const std::vector<ListedLine>& lines,
               std::string_view title_glyphs, std::string_view name) {
  const fuzz::XmlDocument document = fuzz::read_xml(map);
  if (!document.error.empty()) finding("the map is no well-formed XML: " + document.error);
  if (document.elements.front().name != "svg") finding("the map's root is no <svg>");

  // The words of each shape's tooltip.
  std::vector<std::vector<std::string_view>> tooltips;
  bool title_shown = title_glyphs.empty();
  bool name_shown = name.empty() || !is_plain_text(name);
  for (const fuzz::XmlElement& element : document.elements) {
    if (element.name == "script") finding("the map holds a script");
    for (const std::string& attribute : element.attributes) {
      if (attribute.starts_with("on") || attribute == "href" || attribute.ends_with(":href")) {
        finding("the map's <" + element.name + "> has the attribute " + attribute);
      }
    }
    // The document's own title is a child of the root; a shape's is deeper.
    if (element.name == "title" && element.depth >= 2) {
      tooltips.push_back(words_of(element.text));
    }
    if (element.text.find(title_glyphs) != std::string::npos) title_shown = true;
    if (element.text.find(name) != std::string::npos) name_shown = true;
  }
  if (!title_shown) finding("the map's text does not show the title's glyphs");
  if (!name_shown) finding("the map's text does not show the file name");

  // Each navaid's number and type in one tooltip: the tooltips are indexed
  // by the numbers they hold, so that a large map is checked in one pass.
  std::vector<std::vector<std::size_t>> tooltips_of_number(lines.size() + 1);
  for (std::size_t t = 0; t < tooltips.size(); ++t) {
    for (const std::string_view word : tooltips[t]) {
      std::size_t number = 0;
      bool digits = !word.empty() && word.size() <= 9;
      for (const char c : word) digits = digits && c >= '0' && c <= '9';
      if (!digits) continue;
      for (const char c : word) number = number * 10 + static_cast<std::size_t>(c - '0');
      if (number < tooltips_of_number.size()) tooltips_of_number[number].push_back(t);
    }
  }
  for (const ListedLine& line : lines) {
    std::size_t number = 0;
    for (const char c : line.number) {
      if (c < '0' || c > '9') finding("a listing number that is no whole number");
      number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    bool named = false;
    if (number < tooltips_of_number.size()) {
      for (const std::size_t t : tooltips_of_number[number]) {
        for (const std::string_view word : tooltips[t]) named = named || word == line.type;
      }
    }
    if (!named) {
      finding("no tooltip names navaid " + std::string(line.number) + " " + std::string(line.type));
    }
  }
}

std::string_view bytes_at(std::string_view input, std::size_t& at, std::size_t count) {
  const std::string_view taken = input.substr(std::min(at, input.size()), count);
  at += count;
  return taken;
}

bool show_outputs = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  show_outputs = std::getenv("FUZZ_OUTPUTS_SHOW") != nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  const std::string_view title = bytes_at(input, at, tarnweld::kTitleSize);
  const std::string_view length = bytes_at(input, at, 1);
  const std::string name(
      bytes_at(input, at, length.empty() ? 0 : static_cast<unsigned char>(length[0])));
  const std::string_view centre = bytes_at(input, at, 8);
  const std::string_view section_bytes = bytes_at(input, at, tarnweld::kLargestSection);

  std::array<std::uint8_t, tarnweld::kHeaderSize> header_bytes{};
  const auto place = [&](std::size_t offset, std::string_view bytes) {
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      header_bytes[offset + k] = static_cast<std::uint8_t>(bytes[k]);
    }
  };
  place(tarnweld::kHeaderLayout.scenery_title.offset, title);
  place(tarnweld::kHeaderLayout.center_east.offset, centre);  // centre north follows it
  const tarnweld::SceneryHeader header = tarnweld::decode_scenery_header(header_bytes);
  tarnweld::NavaidSection section;
  section.reserve(section_bytes.size());
  for (const char c : section_bytes) section.push_back(static_cast<std::uint8_t>(c));
  if (section.size() < static_cast<std::size_t>(tarnweld::kSmallestSection)) {
    section.resize(static_cast<std::size_t>(tarnweld::kSmallestSection), 0);
  }

  const WrittenOutputs written = write_outputs(header, section, name);
  if (show_outputs) {
    std::fprintf(stderr, "walk's error %d\n%s\n%s\n", written.error, written.table.c_str(),
                 written.map.c_str());
  }
  if (written.error != 0 && written.error != tarnweld::kIllegalFunctionCall &&
      written.error != tarnweld::kOverflow) {
    finding("the walk raised error " + std::to_string(written.error));
  }

  const std::vector<ListedLine> lines = listed_lines(written.listing_lines);
  check_table(written.table, lines);
  std::string_view stored_title(header.scenery_title.data(), tarnweld::kTitleSize);
  while (!stored_title.empty() && (stored_title.back() == ' ' || stored_title.back() == '\0')) {
    stored_title.remove_suffix(1);
  }
  check_map(written.map, lines, tarnweld::cp437_glyphs(stored_title), name);
  return 0;
}
