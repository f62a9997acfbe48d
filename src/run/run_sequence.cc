#include "run/run_sequence.h"

#include <array>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "errors/run_error.h"
#include "output/csv_file.h"
#include "output/listing_file.h"
#include "output/map_file.h"
#include "output/planner_file.h"
#include "platform/process.h"
#include "run/command_tail.h"
#include "run/prompt.h"
#include "run/scenery_file.h"
#include "scenery/record_decoders.h"
#include "scenery/record_kinds.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

constexpr std::string_view kScenerySuffix = ".sc1";
constexpr std::string_view kPlannerSuffix = ".FPD";
constexpr std::string_view kListingSuffix = ".nav";
constexpr std::string_view kCsvSuffix = ".csv";
constexpr std::string_view kMapSuffix = ".svg";

// The map and what it is to show: it is written when it is closed, once
// every position is known.
struct PendingMap {
  std::string scenery_name;
  SceneryHeader header;
  std::vector<NavaidEntry> navaids;
};

// The files of the run, owned here from their opening to the end, and which
// files its outputs are, so that each new one is kept off those before it.
struct RunFiles {
  std::optional<InputFile> scenery;
  std::optional<OutputFile> planner;
  std::optional<OutputFile> listing;
  std::optional<OutputFile> csv;
  std::optional<OutputFile> map;
  PendingMap map_content;
  std::array<FileIdentity, 4> outputs{};
  std::size_t output_count = 0;
};

// Opens an output of the run into `file` by `rule`: off the scenery file and
// off the outputs opened before it. The planner file is one of fixed records,
// opened by the read-write rule; the listing, the table and the map are texts
// written forwards, and so fail as the listing does.
void open_output(RunFiles& files, std::optional<OutputFile>& file, std::string_view base_name,
                 std::string_view suffix, OpenRule rule) {
  file = create_output_file(concat(base_name, suffix), rule, files.scenery->identity,
                            std::span(files.outputs).first(files.output_count));
  files.outputs[files.output_count++] = file->identity;
}

void show_screen_lines(const Console& console, OutputChannel& screen, std::string_view scenery_name,
                       const HeaderRead& read) {
  print_text(screen, "List of navaids from ");
  const ShownText name = console_name_text(console, scenery_name);
  print_text(screen, name.bytes, name.columns);
  print_text(screen, " (");
  print_number(screen, read.file_size);
  print_text(screen, "Bytes)");
  end_line(screen);
  print_text(screen, ">>> ");
  const std::string_view title(read.header.scenery_title.data(), kTitleSize);
  print_text(screen, console_text(console, title), kTitleSize);
  end_line(screen);
  end_line(screen);
  print_text(screen, kCreditLine);
  end_line(screen);
}

void run_steps(std::string_view tail, Console& console, const ExtraOutputs& extra,
               OutputChannel& screen, RunFiles& files) {
  const std::vector<std::string> words = split_command_tail(tail, kCommandWordLimit);
  const std::string base_name = words.empty() ? ask_base_name(console, screen) : words[0];
  const std::string scenery_name = concat(base_name, kScenerySuffix);

  const HeaderRead read = read_scenery_header(scenery_name);
  show_screen_lines(console, screen, scenery_name, read);
  // The screen lines are the run's first output: on the screen before a slow
  // or stopped run goes on, and in a file that the standard output shares
  // with an output before that output is emptied.
  flush(console.out);
  const SceneryHeader& header = read.header;
  if (section_size(header) < kSmallestSection) return;

  const NavaidSection section = read_navaid_section(scenery_name, header, files.scenery);
  open_output(files, files.planner, base_name, kPlannerSuffix, OpenRule::kReadWriteCreating);
  open_output(files, files.listing, base_name, kListingSuffix, OpenRule::kWriteEmptying);
  EntrySinks sinks;
  if (extra.csv) {
    open_output(files, files.csv, base_name, kCsvSuffix, OpenRule::kWriteEmptying);
    sinks.csv = &*files.csv;
  }
  if (extra.map) {
    open_output(files, files.map, base_name, kMapSuffix, OpenRule::kWriteEmptying);
    files.map_content = PendingMap{scenery_name, header, {}};
    sinks.map = &files.map_content.navaids;
  }
  OutputChannel listing{&*files.listing, false, 0};
  write_listing_heading(listing, scenery_name, read.file_size,
                        std::string_view(header.scenery_title.data(), kTitleSize),
                        header.center_north, header.center_east, scenery_range_nm(header));
  if (sinks.csv != nullptr) write_csv_heading(*sinks.csv);
  NavaidEntry entry;
  const bool any_sink = sinks.csv != nullptr || sinks.map != nullptr;
  walk_records(section, entry, listing, *files.planner, base_name, any_sink ? &sinks : nullptr);
}

// A failed allocation, anywhere in the run: reported at this one place.
RunError out_of_memory() { return RunError{kOutOfMemory, site_location(Site::current())}; }

// Shows the report at once: closing the files may take long or not end
// (an output that no one reads). It has the reserve's memory, so that a
// failure for want of memory, or one when memory is short, is reported.
void show_report(OutputChannel& screen, const RunError& error) {
  give_back_reserve();
  write_line(screen, failure_report(error));  // the report ends with its line end
  flush(*screen.file);
}

// Closes every open file in the run's order. A failure while closing is
// reported too; the first failure keeps its number as the exit status.
int close_files(RunFiles& files, OutputChannel& screen, int status) {
  const auto closing = [&](auto&& close) {
    try {
      close();
    } catch (const RunError& error) {
      show_report(screen, error);
      if (status == 0) status = error.number;
    } catch (const std::bad_alloc&) {
      // The map is built at its close, and may not find the memory.
      const RunError error = out_of_memory();
      show_report(screen, error);
      if (status == 0) status = error.number;
    }
  };
  closing([&] {
    if (files.scenery) close_input(*files.scenery);
  });
  closing([&] {
    if (files.listing) close_output(*files.listing);
  });
  closing([&] {
    if (files.csv) close_output(*files.csv);
  });
  closing([&] {
    if (!files.map) return;
    const PendingMap& shown = files.map_content;
    const MapHeading heading{
        .scenery_title = std::string_view(shown.header.scenery_title.data(), kTitleSize),
        .file_name = shown.scenery_name,
        .center_north = shown.header.center_north,
        .center_east = shown.header.center_east};
    write_map(*files.map, heading, shown.navaids);
  });
  closing([&] {
    if (files.map) close_output(*files.map);
  });
  closing([&] {
    if (files.planner) close_output(*files.planner);
  });
  return status;
}

// Hands a listed entry to the outputs the run writes on request.
void hand_on(const EntrySinks& sinks, const NavaidEntry& entry) {
  if (sinks.csv != nullptr) write_csv_row(*sinks.csv, entry);
  if (sinks.map != nullptr) sinks.map->push_back(entry);
}

}  // namespace

void walk_records(const NavaidSection& section, NavaidEntry& entry, OutputChannel& listing,
                  OutputFile& planner, std::string_view base_name, const EntrySinks* sinks) {
  const ByteString s(section);
  const auto n = static_cast<long>(s.size());
  long p = 1;
  PlannerWriter planner_file = planner_writer(planner, base_name);
  entry.sequence = 0;
  do {
    entry.sequence += 1;
    const auto length = static_cast<long>(
        word_value(take_bytes(s, p + kLengthWord.position - 1, kLengthWord.width)));
    const RecordKind& kind = record_kind(length);
    entry.line_shape = kind.line_shape;
    entry.writes_planner_record = kind.writes_planner_record;
    kind.decode(s, p, length, entry);
    write_listing_line(listing, entry);
    if (sinks != nullptr) hand_on(*sinks, entry);
    if (entry.writes_planner_record) write_planner_record(planner_file, entry);
    p += length;
  } while (p < n);
}

int run_program(std::string_view command_tail, Console& console, const ExtraOutputs& extra) {
  begin_run();
  OutputChannel screen{&console.out, true, 0};
  RunFiles files;
  int status = 0;
  try {
    run_steps(command_tail, console, extra, screen, files);
  } catch (const RunError& error) {
    if (error.is_break) {
      status = kBreakExitStatus;
    } else {
      show_report(screen, error);
      status = error.number;
    }
  } catch (const std::bad_alloc&) {
    const RunError error = out_of_memory();
    show_report(screen, error);
    status = error.number;
  }
  // The end of the run, whatever it was, has the reserve's memory.
  give_back_reserve();
  status = close_files(files, screen, status);
  flush(console.out);
  if (status != 0 && shows_closing_prompt(console)) closing_prompt(console);
  return status;
}

}  // namespace tarnweld
