#include "run/run_sequence.h"

#include <new>
#include <optional>
#include <string>

#include "errors/run_error.h"
#include "output/listing_file.h"
#include "output/planner_file.h"
#include "platform/process.h"
#include "run/command_tail.h"
#include "run/prompt.h"
#include "run/scenery_file.h"
#include "scenery/record_decoders.h"
#include "text/text_ops.h"

namespace tarnweld {
namespace {

constexpr std::string_view kScenerySuffix = ".sc1";
constexpr std::string_view kPlannerSuffix = ".FPD";
constexpr std::string_view kListingSuffix = ".nav";

// The files of the run, owned here from their opening to the end.
struct RunFiles {
  std::optional<InputFile> scenery;
  std::optional<OutputFile> planner;
  std::optional<OutputFile> listing;
};

void show_screen_lines(const Console& console, OutputChannel& screen, std::string_view scenery_name,
                       const HeaderRead& read) {
  print_text(screen, "List of navaids from ");
  print_text(screen, scenery_name);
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

void run_steps(std::string_view tail, Console& console, OutputChannel& screen, RunFiles& files) {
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
  const FileIdentity& scenery = files.scenery->identity;
  files.planner =
      create_output_file(concat(base_name, kPlannerSuffix), FileRole::kPlanner, scenery);
  files.listing =
      create_output_file(concat(base_name, kListingSuffix), FileRole::kListing, scenery);
  OutputChannel listing{&*files.listing, false, 0};
  write_listing_heading(listing, scenery_name, read.file_size,
                        std::string_view(header.scenery_title.data(), kTitleSize),
                        header.center_north, header.center_east, scenery_range_nm(header));
  NavaidEntry entry;
  walk_records(section, entry, listing, *files.planner, base_name);
}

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
    }
  };
  closing([&] {
    if (files.scenery) close_input(*files.scenery);
  });
  closing([&] {
    if (files.listing) close_output(*files.listing);
  });
  closing([&] {
    if (files.planner) close_output(*files.planner);
  });
  return status;
}

}  // namespace

void walk_records(const NavaidSection& section, NavaidEntry& entry, OutputChannel& listing,
                  OutputFile& planner, std::string_view base_name) {
  const ByteString s(section);
  const auto n = static_cast<long>(s.size());
  long p = 1;
  entry.sequence = 0;
  do {
    entry.sequence += 1;
    entry.uses_ils_line = false;
    entry.writes_planner_record = false;
    const auto length = static_cast<long>(
        word_value(take_bytes(s, p + kLengthWord.position - 1, kLengthWord.width)));
    if (length == kRadioBeaconLength) {
      decode_radio_beacon(s, p, entry);
      entry.writes_planner_record = true;
    } else if (length == kIlsLength) {
      decode_ils(s, p, entry);
      entry.uses_ils_line = true;
    } else if (length == kMarkerLength) {
      decode_marker(s, p, entry);
    } else {
      decode_com(s, p, length, entry);
    }
    write_listing_line(listing, entry);
    if (entry.writes_planner_record) write_planner_record(planner, entry, base_name);
    p += length;
  } while (p < n);
}

int run_program(std::string_view command_tail, Console& console) {
  begin_run();
  OutputChannel screen{&console.out, true, 0};
  RunFiles files;
  int status = 0;
  try {
    run_steps(command_tail, console, screen, files);
  } catch (const RunError& error) {
    if (error.is_break) {
      status = kBreakExitStatus;
    } else {
      show_report(screen, error);
      status = error.number;
    }
  } catch (const std::bad_alloc&) {
    // An allocation anywhere in the run: reported at this one place.
    const RunError error{kOutOfMemory, site_location(Site::current())};
    show_report(screen, error);
    status = error.number;
  }
  // The end of the run, whatever it was, has the reserve's memory.
  give_back_reserve();
  status = close_files(files, screen, status);
  flush(console.out);
  if (status != 0 && console.input_is_terminal && console.output_is_terminal) {
    closing_prompt(console);
  }
  return status;
}

}  // namespace tarnweld
