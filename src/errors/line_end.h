// The line end of everything the run writes: the listing's lines, the
// screen's and the failure report's. It is CR LF on every system.
#pragma once

#include <string_view>

namespace tarnweld {

inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace tarnweld
