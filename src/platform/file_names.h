// File names found as a case-insensitive file service finds them.
//
// Scenery files come from systems whose names had no case, so `ksea.sc1`,
// `KSEA.SC1` and `Ksea.Sc1` all name the file that `KSEA.sc1` names. Each
// component of a path that does not exist with its exact case is replaced by
// an existing directory entry equal to it but for the case of a to z: the
// exact-case entry wins, and among several others the first in byte order.
// A component with no match is kept as formed, so a file that has to be
// created gets the name as formed.
#pragma once

#include <string>
#include <string_view>

namespace tarnweld {

// The path with each component matched as above. Example: with only the
// file `scenery/ksea.sc1` present, "SCENERY/KSEA.sc1" gives "scenery/ksea.sc1".
[[nodiscard]] std::string find_case_insensitive(const std::string& path);

// Whether two names are equal but for the case of a to z.
[[nodiscard]] inline bool same_name_ignoring_case(std::string_view a, std::string_view b) {
  const auto fold = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace tarnweld
