// The outputs on request as the walk feeds them, without a run: each entry
// reaches the table as its row and the map's draft as itself, in order, and
// only the sinks present take anything.
#include "output/entry_sinks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "output/csv_file.h"
#include "platform/files.h"
#include "scenery/navaid_entry.h"
#include "support/navaid_entries.h"
#include "support/tool_run.h"

namespace tarnweld {
namespace {

using support::occurrences;

// Sends the same three entries through the sinks, with the table and the map present together or
// alone, and compares the results with what went in. The table must equal the bytes its own
// writers give for those entries. The draft must hold the entries in order, compared by sequence,
// type and north. A second test fills a draft by hand and looks for its names and symbols in the
// map drawn from it. Headings come first, then the entries one at a time.
NavaidEntry navaid(std::uint32_t sequence, const char* type, const char* frequency, double north) {
  NavaidEntry entry;
  entry.sequence = sequence;
  entry.type_text = type;
  entry.frequency_text = frequency;
  support::set_grid(entry, north, 16384);
  entry.range_word = 181;
  return entry;
}

const std::vector<NavaidEntry> kEntries = {navaid(1, "NDB", "350", 16000),
                                           navaid(2, "VOR", "116.8", 16500),
                                           navaid(3, "OM ", " n/a", 17000)};

// The table's bytes for `entries` as the table's own writers give them.
std::string table_of(const std::vector<NavaidEntry>& entries, bool heading) {
  OutputFile table = memory_output();
  if (heading) write_csv_heading(table);
  for (const NavaidEntry& entry : entries) write_csv_row(table, entry);
  return table.buffer;
}

TEST(EntrySinksTest, EachPresentSinkTakesEveryEntryInOrder) {
  struct Case {
    const char* name;
    bool table;
    bool map;
  };
  const Case cases[] = {
      {"both", true, true}, {"the table alone", true, false}, {"the map alone", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both receivers exist in every case, so one that is left out of the sinks can still be
    // checked for having stayed empty.
    OutputFile table = memory_output();
    MapDraft draft;
    // A null pointer marks a sink as absent; one that is present is enough for any() to be true.
    const EntrySinks sinks{.table = c.table ? &table : nullptr, .map = c.map ? &draft : nullptr};
    EXPECT_TRUE(sinks.any());

    write_sink_headings(sinks);
    for (const NavaidEntry& entry : kEntries) hand_on(sinks, entry);

    // Without a table sink not even the heading may be written.
    EXPECT_EQ(table.buffer, c.table ? table_of(kEntries, true) : "");
    // The loop below indexes kEntries by the draft's length, so a wrong count has to end the test
    // here.
    ASSERT_EQ(draft.entries.size(), c.map ? kEntries.size() : 0u);
    for (std::size_t i = 0; i < draft.entries.size(); ++i) {
      EXPECT_EQ(draft.entries[i].sequence, kEntries[i].sequence);
      EXPECT_EQ(draft.entries[i].type_text, kEntries[i].type_text);
      EXPECT_EQ(draft.entries[i].north_256ths, kEntries[i].north_256ths);
    }
    EXPECT_FALSE(draft.stop.has_value());
  }
  EXPECT_FALSE(EntrySinks{}.any());
}

TEST(EntrySinksTest, MapIsDrawnFromItsDraft) {
  MapDraft draft;
  draft.scenery_name = "KSEA.sc1";
  const char title[] = "SEATTLE DRAFT";
  // sizeof counts the literal's closing zero, so the subtraction leaves its 13 characters.
  std::memcpy(draft.header.scenery_title.data(), title, sizeof title - 1);
  for (const NavaidEntry& entry : kEntries) draft.entries.push_back(entry);
  OutputFile map = memory_output();

  write_map_draft(map, draft);

  EXPECT_TRUE(map.buffer.starts_with("<?xml")) << map.buffer.substr(0, 80);
  EXPECT_NE(map.buffer.find("KSEA.sc1"), std::string::npos);
  EXPECT_NE(map.buffer.find("SEATTLE DRAFT"), std::string::npos);
  // The blank behind "navaid" keeps longer class names with the same beginning out of the count.
  EXPECT_EQ(occurrences(map.buffer, "class=\"navaid "), kEntries.size());

  // A draft of fewer entries draws fewer symbols.
  draft.entries.pop_back();
  // A second output, so that the first map's symbols are not counted again.
  OutputFile smaller = memory_output();
  write_map_draft(smaller, draft);
  EXPECT_EQ(occurrences(smaller.buffer, "class=\"navaid "), kEntries.size() - 1);
}

}  // namespace
}  // namespace tarnweld
