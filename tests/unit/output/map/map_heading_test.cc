// The heading band's name, shortened in its middle, and its failure line.
#include "output/map/map_heading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnweld {
namespace {

TEST(MapHeading, ALongNameIsShortenedInItsMiddleKeepingItsBaseName) {
  struct Case {
    const char32_t* name;
    std::size_t most;
    const char32_t* shown;
  };
  const Case cases[] = {
      {U"KSEA.sc1", 12, U"KSEA.sc1"},
      {U"/home/sc/KSEA.sc1", 17, U"/home/sc/KSEA.sc1"},  // the longest that fits
      {U"/home/sc/KSEA.sc1", 16, U"/home/s\u2026KSEA.sc1"},
      {U"/home/pilot/sceneries/KSEA.sc1", 12, U"/ho\u2026KSEA.sc1"},
      {U"C:\\sceneries\\KSEA.sc1", 12, U"C:\\\u2026KSEA.sc1"},  // a Windows folder
      {U"/a/KSEA.sc1", 10, U"/\u2026KSEA.sc1"},                 // one character of the start left
      {U"/a/KSEA.sc1", 9, U"\u2026KSEA.sc1"},                   // the base name alone
      {U"a/VERYLONGNAME.sc1", 12, U"\u2026ONGNAME.sc1"},  // a base name too long keeps its end
      {U"VERYLONGNAME.sc1", 12, U"\u2026ONGNAME.sc1"},    // no folder at all
  };
  for (const Case& c : cases) {
    const std::u32string name = c.name;
    EXPECT_EQ(shortened_in_middle(name, c.most), c.shown) << c.most;
    EXPECT_LE(shortened_in_middle(name, c.most).size(), c.most);
  }
}

TEST(MapHeading, TheFailureLineNamesTheRecordTheNumberAndTheMessage) {
  struct Case {
    MapFailure failure;
    const char* line;
  };
  const Case cases[] = {
      {{}, ""},
      {{.number = 61, .message = "Disk full", .record = 5},
       "Run stopped by failure 61 at record 5: Disk full"},
      {{.number = 6, .message = "Overflow", .record = 1000},
       "Run stopped by failure 6 at record 1000: Overflow"},
      {{.number = 57, .message = "Device I/O error", .record = std::nullopt},
       "Run stopped by failure 57 after the last record: Device I/O error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_line(c.failure), c.line);
  }
}

}  // namespace
}  // namespace tarnweld
