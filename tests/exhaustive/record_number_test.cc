// Every running record number a section can reach, 1 to 65535, as the
// listing's number field shows it and in the planner's identifier.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "exhaustive/program_output.h"
#include "exhaustive/reference.h"
#include "exhaustive/sweep.h"
#include "output/planner_file.h"
#include "scenery/record_decoders.h"
#include "support/scenery_builder.h"

namespace tarnweld::exhaustive {
namespace {

constexpr std::size_t kNumbersPerChunk = 1024;
constexpr std::size_t kChunks = 65536 / kNumbersPerChunk;

TEST(RecordNumberSweepTest, EveryRecordNumberFillsTheNumberFieldAndTheIdentifier) {
  const std::string ndb = support::radio_beacon_record({});
  const std::string vor = support::radio_beacon_record({.kind = support::kVorKind});
  const Mismatches mismatches = sweep(kChunks, [&](std::size_t chunk, Mismatches& found) {
    MemoryListing listing;
    NavaidEntry entry;
    for (std::size_t n = std::max<std::size_t>(chunk * kNumbersPerChunk, 1);
         n < (chunk + 1) * kNumbersPerChunk; ++n) {
      const auto sequence = static_cast<float>(n);
      const std::string what = "record " + std::to_string(n);
      found.check(what + " in ###", reference_field("###", sequence).value() + "\r\n",
                  listing.filled("###", sequence));
      entry.sequence = static_cast<std::uint32_t>(n);
      for (const auto& [record, type] : {std::pair{&ndb, "NDB"}, std::pair{&vor, "VOR"}}) {
        decode_radio_beacon(bytes_of(*record), 1, entry);
        const std::string ident = type + trimmed(reference_number_text(sequence));
        const PlannerRecord planner = planner_record(entry, "BASE");
        found.check(what + " " + type + " planner identifier", fitted(ident, 5),
                    std::string(planner.data() + 1, 5));
      }
    }
  });
  EXPECT_TRUE(mismatches.none()) << mismatches;
}

}  // namespace
}  // namespace tarnweld::exhaustive
