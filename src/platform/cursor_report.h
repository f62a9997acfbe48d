// The terminal's answer to a cursor position query (DSR, CSI 6 n): CSI row
// ; column R, which it puts into its input among the keys typed. The line
// editor asks it once, before the reply, so that it knows where the prompt
// stands on its screen line behind whatever the terminal showed before it
// (its echo of keys typed ahead, text another program wrote).
//
//   std::string keys = "ab\x1b[5;40Rc";
//   take_cursor_report(keys);  // gives 40; keys is "abc"
//   prompt_start_column(39, 29, 40);  // gives 10: the prompt's 29 columns end at 38
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnweld {

inline constexpr std::string_view kCursorPositionQuery = "\x1b[6n";

// Finds the first whole answer in `keys`, the bytes read since the query, and
// takes it out, the keys before and behind it kept in their order; gives its
// column, counted from 1. Nothing when `keys` holds no whole answer.
[[nodiscard]] std::optional<std::size_t> take_cursor_report(std::string& keys);

// Where a prompt of `prompt_columns` columns began on its screen line, given
// the cursor behind it `behind` columns from the start of its own screen line
// on a terminal `columns` wide (`columns` itself when the cursor waits at the
// margin after the last column was written); the prompt may have wrapped.
// A report of the last column cannot tell the two last cases apart: the
// console asks again after a blank (edit_line).
[[nodiscard]] std::size_t prompt_start_column(std::size_t behind, std::size_t prompt_columns,
                                              std::size_t columns);

}  // namespace tarnweld
