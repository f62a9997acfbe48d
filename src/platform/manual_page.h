// Where a user of this system finds the manual, as the help names it.
#pragma once

#include <string_view>

namespace tarnweld {

// The help's words for the manual. Example on Linux: "man tarnweld (in the
// sources: doc/tarnweld.1)".
[[nodiscard]] std::string_view manual_reference();

}  // namespace tarnweld
