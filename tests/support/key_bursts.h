// Keys typed in bursts, as a user types them: each burst written at once,
// the next one `gap` later, so that the program reads each burst apart from
// the others (a key's bytes together, the keys of two bursts never in one
// read).
//
//   send_bursts(run, {"ab", "\x7f", "c"});  // "ab", 100 ms, Backspace, 100 ms, "c"
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tarnweld::support {

inline constexpr std::chrono::milliseconds kBurstGap{100};

// `terminal` is a PtyRun or a TmuxRun: anything with send(keys).
template <typename Terminal>
void send_bursts(Terminal& terminal, const std::vector<std::string>& bursts,
                 std::chrono::milliseconds gap = kBurstGap) {
  for (std::size_t i = 0; i < bursts.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(gap);
    terminal.send(bursts[i]);
  }
}

}  // namespace tarnweld::support
