// Runs one piece of the record walk a given number of times, for counting
// its instructions under callgrind, which is repeatable where a clock is
// not:
//
//   valgrind --tool=callgrind tarnweld_cost_probe line 0
//   valgrind --tool=callgrind tarnweld_cost_probe line 100000
//
// The difference of the two counts over 100,000 is the cost of one call;
// probe_costs.py does this for every piece. Pieces, each on the records of
// the 1,400-record budget section in turn:
//   walk            the whole walk (one call walks all 1,400 records)
//   decode          decode_radio_beacon
//   line            write_listing_line
//   planner         write_planner_record
//   text_whole      number_text of a whole grid value
//   text_frequency  number_text of a VOR frequency (its general road)
//   frequency_text  radio_frequency_text, the decoder's road for it
//   field_grid      a "#####.####" line with a grid value
//   field_range     a "###.#" line with a range
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "budget_section.h"
#include "output/listing_file.h"
#include "output/output_channel.h"
#include "output/planner_file.h"
#include "platform/files.h"
#include "run/run_sequence.h"
#include "scenery/field_decoders.h"
#include "scenery/navaid_entry.h"
#include "scenery/record_decoders.h"
#include "text/fill_template.h"
#include "text/number_text.h"

namespace tarnweld::bench {
namespace {

constexpr std::string_view kBaseName = "FULL";
constexpr auto kGridField = make_template<1>("#####.####");
constexpr auto kRangeField = make_template<1>("###.#");

// Keeps a result alive, so that the work for it is done.
volatile std::size_t sink = 0;

// VOR frequencies, 108.00 to 117.99 as the decoder computes them.
std::vector<double> vor_frequencies() {
  std::vector<double> frequencies;
  for (std::size_t i = 0; i < kBudgetRecords; ++i) {
    frequencies.push_back(
        radio_frequency(static_cast<float>(i % 100), static_cast<float>(8 + i / 100 % 10)));
  }
  return frequencies;
}

// Empties a memory file now and then, as a flush would.
void keep_small(OutputFile& file) {
  if (file.buffer.size() >= kOutputBufferSize) {
    sink = sink + file.buffer.size();
    file.buffer.clear();
  }
}

// The state the pieces work on.
struct Bench {
  NavaidSection section = budget_section();
  std::vector<NavaidEntry> entries = budget_entries(section);
  OutputFile listing_file = memory_output();
  OutputFile planner = memory_output();
  PlannerWriter planner_file = planner_writer(planner, kBaseName);
  OutputChannel listing{&listing_file, false, 0};
  NavaidEntry entry;
  std::vector<double> frequencies = vor_frequencies();
  std::string line;
};

using Piece = void (*)(Bench&, std::size_t);

struct NamedPiece {
  std::string_view name;
  Piece piece;
};

// Each piece works on record i of the budget section.
constexpr NamedPiece kPieces[] = {
    {"walk",
     [](Bench& b, std::size_t) {
       b.listing_file.buffer.clear();
       b.planner.buffer.clear();
       walk_records(b.section, b.entry, b.listing, b.planner, kBaseName);
     }},
    {"decode",
     [](Bench& b, std::size_t i) {
       b.entry.sequence = b.entries[i].sequence;
       decode_radio_beacon(b.section, static_cast<long>(i * kBudgetRecordLength + 1), b.entry);
       sink = sink + b.entry.north_256ths;
     }},
    {"line",
     [](Bench& b, std::size_t i) {
       write_listing_line(b.listing, b.entries[i]);
       keep_small(b.listing_file);
     }},
    {"planner",
     [](Bench& b, std::size_t i) {
       write_planner_record(b.planner_file, b.entries[i]);
       keep_small(b.planner);
     }},
    {"text_whole",
     [](Bench& b, std::size_t i) {
       sink = sink + number_text(whole_grid_value(b.entries[i].east())).size();
     }},
    {"text_frequency",
     [](Bench& b, std::size_t i) { sink = sink + number_text(b.frequencies[i]).size(); }},
    {"frequency_text",
     [](Bench&, std::size_t i) {
       sink = sink + radio_frequency_text(static_cast<float>(i % 100),
                                          static_cast<float>(8 + i / 100 % 10))
                         .size();
     }},
    {"field_grid",
     [](Bench& b, std::size_t i) {
       b.line.clear();
       fill_template(b.line, kGridField, {b.entries[i].north()});
       write_line(b.listing, b.line);
       keep_small(b.listing_file);
     }},
    {"field_range",
     [](Bench& b, std::size_t i) {
       b.line.clear();
       fill_template(b.line, kRangeField, {b.entries[i].range_nm()});
       write_line(b.listing, b.line);
       keep_small(b.listing_file);
     }},
};

int run(std::string_view name, long count) {
  Piece piece = nullptr;
  for (const NamedPiece& p : kPieces) {
    if (p.name == name) piece = p.piece;
  }
  if (piece == nullptr) {
    std::fprintf(stderr, "cost_probe: no piece \"%.*s\"\n", static_cast<int>(name.size()),
                 name.data());
    return 2;
  }
  Bench bench;
  bench.listing_file.buffer.reserve(2 * kOutputBufferSize);
  bench.planner.buffer.reserve(2 * kOutputBufferSize);
  std::size_t i = 0;
  for (long n = 0; n < count; ++n) {
    piece(bench, i);
    i = i + 1 == kBudgetRecords ? 0 : i + 1;
  }
  return 0;
}

}  // namespace
}  // namespace tarnweld::bench

int main(int argc, char** argv) {
  long count = 0;
  if (argc != 3 || std::from_chars(argv[2], argv[2] + std::string_view(argv[2]).size(), count).ec !=
                       std::errc{}) {
    std::fprintf(stderr, "usage: cost_probe PIECE COUNT\n");
    return 2;
  }
  return tarnweld::bench::run(argv[1], count);
}
