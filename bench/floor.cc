// The floor of a run's wall time: only the work that the run's rules force
// on any program that does its job, with none of the decoding or rendering.
//
//   tarnweld_floor NAME SCREEN_BYTES LISTING_BYTES RECORDS
//
// It reads NAME.sc1 as tarnweld does (the header through one opening, the
// section through a second, with the same file service), writes
// SCREEN_BYTES to the standard output before the outputs are opened, then
// creates NAME.FPD and NAME.nav and, for each of RECORDS records, puts a
// line into the listing's buffer (of tarnweld's size) and writes one
// 300-byte planner record straight to the system. The files are closed in
// tarnweld's order. The bytes are blanks; their counts are those of a
// tarnweld run on the same scenery (measure.py passes them), so the system
// is asked for the same writes, of the same sizes, in the same order.
// The exit status is a run-time error's number, or 0.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/run_error.h"
#include "output/planner_file.h"
#include "platform/files.h"
#include "run/scenery_file.h"
#include "scenery/scenery_header.h"

namespace tarnweld::bench {
namespace {

constexpr int kUsageStatus = 2;

bool parse_count(std::string_view text, std::size_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

void run_floor(const std::string& base_name, std::size_t screen_bytes, std::size_t listing_bytes,
               std::size_t records) {
  const std::string scenery_name = base_name + ".sc1";
  OutputFile screen = standard_output();
  const HeaderRead read = read_scenery_header(scenery_name);
  put(screen, std::string(screen_bytes, ' '));
  flush(screen);
  if (section_size(read.header) < kSmallestSection) return;

  std::optional<InputFile> scenery;
  const NavaidSection section = read_navaid_section(scenery_name, read.header, scenery);
  const OutputRequest outputs[] = {{base_name + ".FPD", OpenRule::kReadWriteCreating},
                                   {base_name + ".nav", OpenRule::kWriteEmptying}};
  std::vector<OutputFile> opened = open_outputs(outputs, scenery->identity);
  OutputFile& planner = opened[0];
  OutputFile& listing = opened[1];
  // The heading takes what the record lines, all of one length, leave.
  const std::size_t line_bytes = listing_bytes / (records + 1);
  const std::string line(line_bytes, ' ');
  put(listing, std::string(listing_bytes - records * line_bytes, ' '));
  PlannerRecord record;
  record.fill(' ');
  for (std::size_t i = 0; i < records; ++i) {
    put(listing, line);
    write_through(planner, std::string_view(record.data(), record.size()));
  }
  close_input(*scenery);
  close_output(listing);
  close_output(planner);
}

}  // namespace
}  // namespace tarnweld::bench

int main(int argc, char** argv) {
  std::size_t screen_bytes = 0;
  std::size_t listing_bytes = 0;
  std::size_t records = 0;
  if (argc != 5 || !tarnweld::bench::parse_count(argv[2], screen_bytes) ||
      !tarnweld::bench::parse_count(argv[3], listing_bytes) ||
      !tarnweld::bench::parse_count(argv[4], records)) {
    std::fputs("usage: tarnweld_floor NAME SCREEN_BYTES LISTING_BYTES RECORDS\n", stderr);
    return tarnweld::bench::kUsageStatus;
  }
  try {
    tarnweld::bench::run_floor(argv[1], screen_bytes, listing_bytes, records);
  } catch (const tarnweld::RunError& error) {
    return error.number;
  }
  return 0;
}
