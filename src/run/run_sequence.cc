// The run as the order of its steps. run_program holds the run's state
// (its files, the one entry, the map's draft) from start to end; run_steps
// takes the steps up to the end of the walk, each a call below, and a
// failure in any of them ends it; close_files then closes the files in their
// order, the map drawn from its draft as one step among them, whatever
// ended the run. Every failure is reported where it is caught, by
// failure_of, the one place that turns an exception into a report.
#include "run/run_sequence.h"

#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "errors/run_error.h"
#include "output/listing_file.h"
#include "output/planner_file.h"
#include "platform/process.h"
#include "platform/standard_streams.h"
#include "run/base_name.h"
#include "run/prompt.h"
#include "run/scenery_file.h"
#include "scenery/record_decoders.h"
#include "scenery/record_kinds.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

constexpr std::string_view kPlannerSuffix = ".FPD";
constexpr std::string_view kListingSuffix = ".nav";
constexpr std::string_view kCsvSuffix = ".csv";
constexpr std::string_view kMapSuffix = ".svg";

// What the run holds from its start to its end: the files from their
// opening, the one entry, and the map's draft while the map is written.
struct RunState {
  std::optional<InputFile> scenery;
  std::optional<OutputFile> planner;
  std::optional<OutputFile> listing;
  std::optional<OutputFile> table;
  std::optional<OutputFile> map;
  std::optional<MapDraft> map_draft;
  NavaidEntry entry;
};

// The run's outputs in the order they are opened and emptied: the planner
// file, one of fixed records, opened by the read-write rule; the listing,
// and when asked for the table and the map, texts written forwards, which
// fail as the listing does.
std::vector<OutputRequest> output_requests(std::string_view base_name, const ExtraOutputs& extra) {
  std::vector<OutputRequest> requests{
      {concat(base_name, kPlannerSuffix), OpenRule::kReadWriteCreating},
      {concat(base_name, kListingSuffix), OpenRule::kWriteEmptying}};
  if (extra.csv) requests.push_back({concat(base_name, kCsvSuffix), OpenRule::kWriteEmptying});
  if (extra.map) requests.push_back({concat(base_name, kMapSuffix), OpenRule::kWriteEmptying});
  return requests;
}

// A standard stream that is one of the outputs would mix the screen lines
// or a report into that output's bytes, or lose them to its emptying: no
// run can mean it. What is shown goes to the other stream, when there is
// one; gives whether the run is to be refused once the screen lines are
// shown.
bool show_off_the_outputs(Console& console, const std::vector<OutputRequest>& outputs) {
  const StreamsAmongOutputs among = standard_streams_among(outputs);
  if (among.output && among.error) {
    show_nowhere(console);
  } else if (among.output) {
    show_on_standard_error(console);
  }
  return among.output || among.error;
}

// A scenery that did not exist is created empty, and lists nothing: said on
// the standard error, so that a mistyped name shows in a script.
void say_scenery_created(std::string_view scenery_name) {
  std::string line = "tarnweld: ";
  line += standard_name_text(StandardStream::kError, scenery_name);
  line += " did not exist: created it empty\n";
  // Nothing is left to say when the standard error refuses it; the run goes on.
  (void)write_standard_text(StandardStream::kError, line);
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
  // The screen lines are the run's first output: on the screen before a slow
  // or stopped run goes on.
  flush(*screen.file);
}

// Opens the outputs (opened, in this order, as `outputs` asks) into the
// run's state; gives where the walk hands each entry besides the listing.
EntrySinks open_run_outputs(RunState& run, const std::vector<OutputRequest>& outputs,
                            const ExtraOutputs& extra, std::string_view scenery_name,
                            const SceneryHeader& header) {
  std::vector<OutputFile> opened = open_outputs(outputs, run.scenery->identity);
  auto next = opened.begin();
  run.planner = std::move(*next++);
  run.listing = std::move(*next++);
  EntrySinks sinks;
  if (extra.csv) {
    run.table = std::move(*next++);
    sinks.table = &*run.table;
  }
  if (extra.map) {
    run.map = std::move(*next++);
    run.map_draft.emplace();
    run.map_draft->scenery_name = scenery_name;
    run.map_draft->header = header;
    sinks.map = &*run.map_draft;
  }
  return sinks;
}

// The base name, from the command line's word or the prompt's reply.
std::string take_base_name(std::optional<std::string_view> name_word, Console& console,
                           OutputChannel& screen) {
  if (name_word) return command_line_base_name(*name_word);
  std::string reply = ask_base_name(console, screen);
  check_base_name(reply);
  return reply;
}

void run_steps(std::optional<std::string_view> name_word, Console& console,
               const ExtraOutputs& extra, OutputChannel& screen, RunState& run) {
  const std::string base_name = take_base_name(name_word, console, screen);
  const std::string scenery_name = concat(base_name, kScenerySuffix);

  const HeaderRead read = read_scenery_header(scenery_name);
  const std::vector<OutputRequest> outputs = output_requests(base_name, extra);
  const bool stream_is_output = show_off_the_outputs(console, outputs);
  show_screen_lines(console, screen, scenery_name, read);
  if (read.created) say_scenery_created(scenery_name);
  if (stream_is_output) raise_error(kPermissionDenied);
  const SceneryHeader& header = read.header;
  if (section_size(header) < kSmallestSection) return;

  const NavaidSection section = read_navaid_section(scenery_name, header, run.scenery);
  const EntrySinks sinks = open_run_outputs(run, outputs, extra, scenery_name, header);
  OutputChannel listing{&*run.listing, false, 0};
  write_listing_heading(listing, scenery_name, read.file_size,
                        std::string_view(header.scenery_title.data(), kTitleSize),
                        header.center_north, header.center_east, scenery_range_nm(header));
  write_sink_headings(sinks);
  walk_records(section, run.entry, listing, *run.planner, base_name,
               sinks.any() ? &sinks : nullptr);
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

// Takes `step`; gives the failure that ended it, already reported (a break
// is not), or none when it ended well. An allocation that fails is error 7.
template <typename Step>
std::optional<RunError> failure_of(OutputChannel& screen, Step&& step) {
  try {
    step();
    return std::nullopt;
  } catch (const RunError& error) {
    if (!error.is_break) show_report(screen, error);
    return error;
  } catch (const std::bad_alloc&) {
    const RunError error = out_of_memory();
    show_report(screen, error);
    return error;
  }
}

// The exit status a failure gives.
int exit_status(const RunError& error) { return error.is_break ? kBreakExitStatus : error.number; }

// Keeps the run's first failure in the map's draft, for the map to tell how
// the run ended: `record` is the record the walk was at, none where the run
// stopped at none (before the first, or at the close).
void note_stop(RunState& run, const RunError& failure, std::optional<std::uint32_t> record) {
  if (!run.map_draft || run.map_draft->stop || failure.is_break) return;
  run.map_draft->stop = MapFailure{
      .number = failure.number, .message = error_message(failure.number), .record = record};
}

// Closes every open file in the run's order, the map drawn from its draft
// before it is closed. A failure while closing is reported too; the first
// failure keeps its number as the exit status.
int close_files(RunState& run, OutputChannel& screen, int status) {
  const auto closing = [&](auto&& step) {
    const std::optional<RunError> failure = failure_of(screen, step);
    if (!failure) return;
    note_stop(run, *failure, std::nullopt);
    if (status == 0) status = exit_status(*failure);
  };
  closing([&] {
    if (run.scenery) close_input(*run.scenery);
  });
  closing([&] {
    if (run.listing) close_output(*run.listing);
  });
  closing([&] {
    if (run.table) close_output(*run.table);
  });
  closing([&] {
    if (run.map) write_map_draft(*run.map, *run.map_draft);
  });
  closing([&] {
    if (run.map) close_output(*run.map);
  });
  closing([&] {
    if (run.planner) close_output(*run.planner);
  });
  return status;
}

}  // namespace

void walk_records(ByteString section, NavaidEntry& entry, OutputChannel& listing,
                  OutputFile& planner, std::string_view base_name, const EntrySinks* sinks) {
  const auto n = static_cast<long>(section.size());
  long p = 1;
  PlannerWriter planner_file = planner_writer(planner, base_name);
  entry.sequence = 0;
  do {
    ++entry.sequence;
    // The length word: read at its place where it lies in the section, else
    // through the checked read, which ends the run with error 5.
    const long word_end = p + kLengthWord.position + kLengthWord.width - 2;  // from 1
    const auto length = word_end <= n
                            ? static_cast<long>(whole_field_word(
                                  section.subspan(static_cast<std::size_t>(p - 1)), kLengthWord))
                            : static_cast<long>(word_value(take_bytes(
                                  section, p + kLengthWord.position - 1, kLengthWord.width)));
    const RecordKind& kind = record_kind(length);
    entry.line_shape = kind.line_shape;
    entry.writes_planner_record = kind.writes_planner_record;
    kind.decode(section, p, length, entry);
    write_listing_line(listing, entry);
    if (sinks != nullptr) hand_on(*sinks, entry);
    if (entry.writes_planner_record) write_planner_record(planner_file, entry);
    p += length;
  } while (p < n);
}

int run_program(std::optional<std::string_view> name_word, Console& console,
                const ExtraOutputs& extra) {
  begin_run();
  OutputChannel screen{&console.out, true, 0};
  RunState run;
  int status = 0;
  if (const std::optional<RunError> failure =
          failure_of(screen, [&] { run_steps(name_word, console, extra, screen, run); })) {
    status = exit_status(*failure);
    note_stop(run, *failure,
              run.entry.sequence > 0 ? std::optional(run.entry.sequence.value()) : std::nullopt);
  }
  // The end of the run, whatever it was, has the reserve's memory.
  give_back_reserve();
  status = close_files(run, screen, status);
  flush(console.out);
  if (status != 0 && shows_closing_prompt(console)) closing_prompt(console);
  return status;
}

}  // namespace tarnweld
