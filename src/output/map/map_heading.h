// The texts of the map's heading band besides the title: the scenery
// file's name, shortened to the band's width, and how the run ended when
// it ended with a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnweld {

// How the run ended, as the map says it: a failure while a record was
// walked, or after the walk (closing the listing or the table), or none.
struct MapFailure {
  int number = 0;                       // the failure's number; 0: the run ended without one
  std::string_view message;             // its message, "Disk full"
  std::optional<std::uint32_t> record;  // the record being walked; none after the walk
};

// The heading's line for a failure, empty for none. Examples: "Run stopped
// by failure 61 at record 5: Disk full", "Run stopped by failure 61 after
// the last record: Disk full".
[[nodiscard]] std::string failure_line(const MapFailure& failure);

// A name of more than `most` characters shortened in its middle, with one
// "…" standing for what is left out: its start and its base name (behind
// the last '/' or '\') are kept, the base name whole, and a base name too
// long even alone keeps its end. Precondition: `most` is at least 2.
// Examples at 12: "/home/pilot/sceneries/KSEA.sc1" gives "/ho…KSEA.sc1",
// "a/VERYLONGNAME.sc1" gives "…ONGNAME.sc1", and a name of at most 12
// characters stays as it is.
[[nodiscard]] std::u32string shortened_in_middle(std::u32string_view name, std::size_t most);

}  // namespace tarnweld
