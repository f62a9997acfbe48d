// The run-time error a call raises, for tests that expect a failure:
//
//   EXPECT_EQ(error_of([] { (void)char_text(256); }), kIllegalFunctionCall);
//
// A header alone: it names the program's failure type, which the support
// library itself does not link.
#pragma once

#include <optional>

#include "errors/run_error.h"

namespace tarnweld::support {

// The number of the run-time error that `call` raises, or nothing when it
// raises none.
template <typename Call>
std::optional<int> error_of(Call&& call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.number;
  }
  return std::nullopt;
}

}  // namespace tarnweld::support
