// Benchmarks of the run's inner loop: the record walk over the 1,400-record
// budget section in memory, with its baseline (a copy of the same output
// bytes, record by record), and the renderings every record needs. The
// walk and its baseline show the time per record.
#include <benchmark/benchmark.h>

#include <string>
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

// Nanoseconds per record, shown beside the items' rate.
void count_records(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kBudgetRecords));
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(kBudgetRecords),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The whole walk: decode, listing line and planner record of 1,400 records,
// into files kept in memory.
void BM_WalkRecords(benchmark::State& state) {
  const NavaidSection section = budget_section();
  OutputFile listing_file = memory_output();
  OutputFile planner = memory_output();
  OutputChannel listing{&listing_file, false, 0};
  NavaidEntry entry;
  for (auto _ : state) {
    listing_file.buffer.clear();
    planner.buffer.clear();
    walk_records(section, entry, listing, planner, kBaseName);
    benchmark::DoNotOptimize(listing_file.buffer.data());
    benchmark::DoNotOptimize(planner.buffer.data());
  }
  count_records(state);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<long>(listing_file.buffer.size() + planner.buffer.size()));
}
BENCHMARK(BM_WalkRecords);

// The walk's baseline: the same output bytes, each record's listing line
// and planner record copied from where they were made once into the same
// files in memory, one line and one record at a time. The walk's time over
// this is what decoding and rendering add to moving the bytes.
void BM_CopyOutputBytes(benchmark::State& state) {
  const NavaidSection section = budget_section();
  OutputFile listing_file = memory_output();
  OutputFile planner = memory_output();
  OutputChannel listing{&listing_file, false, 0};
  NavaidEntry entry;
  walk_records(section, entry, listing, planner, kBaseName);
  const std::string lines = listing_file.buffer;
  const std::string records = planner.buffer;
  // Where each record's line ends: every line ends in CR LF.
  std::vector<std::size_t> line_ends;
  for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 1)) {
    line_ends.push_back(at + 1);
  }
  if (line_ends.size() != kBudgetRecords || records.size() != kBudgetRecords * kPlannerRecordSize) {
    state.SkipWithError("the walk wrote other lines or records than one of each a record");
    return;
  }
  for (auto _ : state) {
    listing_file.buffer.clear();
    planner.buffer.clear();
    std::size_t from = 0;
    for (std::size_t i = 0; i < kBudgetRecords; ++i) {
      listing_file.buffer.append(lines, from, line_ends[i] - from);
      from = line_ends[i];
      planner.buffer.append(records, i * kPlannerRecordSize, kPlannerRecordSize);
    }
    benchmark::DoNotOptimize(listing_file.buffer.data());
    benchmark::DoNotOptimize(planner.buffer.data());
  }
  count_records(state);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<long>(listing_file.buffer.size() + planner.buffer.size()));
}
BENCHMARK(BM_CopyOutputBytes);

void BM_DecodeRadioBeacon(benchmark::State& state) {
  const NavaidSection section = budget_section();
  NavaidEntry entry;
  std::size_t i = 0;
  for (auto _ : state) {
    decode_radio_beacon(section, static_cast<long>(i * kBudgetRecordLength + 1), entry);
    benchmark::DoNotOptimize(entry);
    i = i + 1 == kBudgetRecords ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeRadioBeacon);

// A listing line or a planner record per iteration; the file is emptied at
// each pass over the records, outside the timing.
template <bool kLine>
void BM_WriteRecord(benchmark::State& state) {
  const std::vector<NavaidEntry> entries = budget_entries(budget_section());
  OutputFile file = memory_output();
  OutputChannel channel{&file, false, 0};
  PlannerWriter planner = planner_writer(file, kBaseName);
  std::size_t i = 0;
  for (auto _ : state) {
    if (kLine) {
      write_listing_line(channel, entries[i]);
    } else {
      write_planner_record(planner, entries[i]);
    }
    if (++i == kBudgetRecords) {
      state.PauseTiming();
      i = 0;
      file.buffer.clear();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_WriteRecord, true)->Name("BM_WriteListingLine");
BENCHMARK_TEMPLATE(BM_WriteRecord, false)->Name("BM_WritePlannerRecord");

// One number field of each kind the listing line has, on typical values.
template <class T, std::size_t N>
void fill_field(benchmark::State& state, const LineTemplate<N>& field,
                const std::vector<T>& values) {
  std::string line;
  std::size_t i = 0;
  for (auto _ : state) {
    line.clear();
    fill_template(line, field, {values[i]});
    benchmark::DoNotOptimize(line.data());
    i = i + 1 == values.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FillGridField(benchmark::State& state) {
  static constexpr auto kField = make_template<1>("#####.####");
  std::vector<double> values;
  for (const NavaidEntry& e : budget_entries(budget_section())) values.push_back(e.north());
  fill_field(state, kField, values);
}
BENCHMARK(BM_FillGridField);

void BM_FillRangeField(benchmark::State& state) {
  static constexpr auto kField = make_template<1>("###.#");
  std::vector<float> values;
  for (const NavaidEntry& e : budget_entries(budget_section())) values.push_back(e.range_nm());
  fill_field(state, kField, values);
}
BENCHMARK(BM_FillRangeField);

void BM_FillNumberField(benchmark::State& state) {
  static constexpr auto kField = make_template<1>("###");
  std::vector<float> values;
  for (std::size_t i = 1; i <= kBudgetRecords; ++i) values.push_back(static_cast<float>(i));
  fill_field(state, kField, values);
}
BENCHMARK(BM_FillNumberField);

// number_text on the values the decoder renders: whole grid values and
// record numbers (singles), NDB frequencies (whole doubles), VOR frequencies.
void BM_NumberTextWholeSingle(benchmark::State& state) {
  std::vector<float> values;
  for (const NavaidEntry& e : budget_entries(budget_section())) {
    values.push_back(whole_grid_value(e.east()));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(number_text(values[i]));
    i = i + 1 == values.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberTextWholeSingle);

void BM_NumberTextFrequency(benchmark::State& state) {
  std::vector<double> values;
  for (int upper = 8; upper <= 17; ++upper) {
    for (int lower = 0; lower < 100; lower += 5) {
      values.push_back(radio_frequency(static_cast<float>(lower), static_cast<float>(upper)));
      values.push_back(100.0 * upper + lower);  // an NDB's whole frequency
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(number_text(values[i]));
    i = i + 1 == values.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberTextFrequency);

}  // namespace
}  // namespace tarnweld::bench

BENCHMARK_MAIN();
