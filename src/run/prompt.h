// The prompt for the base name, shown when the command line holds no word.
//
// A reply is one line, taken as one text item:
//   - leading spaces and tabs are skipped;
//   - a double quote starts a quoted item, which runs to the next double
//     quote or the end of the line, untrimmed;
//   - otherwise the item runs to the first comma or the end of the line,
//     without its trailing spaces;
//   - behind the item only spaces may follow. Anything else (a comma, text
//     behind a closing quote) refuses the reply: "Redo from start", and the
//     prompt again.
// Examples: "  abc  " gives abc; "\"a,b\"" gives a,b; "a,b" is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output/output_channel.h"
#include "platform/console.h"

namespace tarnweld {

inline constexpr std::string_view kPromptText = "Scenery to decode (no .SC1 !)";
inline constexpr std::string_view kRedoText = "Redo from start";
inline constexpr std::string_view kBreakText = "*Break*";

// The base name a reply line gives, or nothing when the reply is refused.
[[nodiscard]] std::optional<std::string> parse_reply(std::string_view line);

// Shows the prompt until a reply is taken and gives it. A reply read from
// redirected input is echoed behind the prompt, as typing would show it: on
// a terminal as console_name_text shows it, no control byte raw.
// Error 62 when the input ends before a line is complete; Ctrl+C on a
// terminal writes "*Break*" behind the typed text and ends the run as a break.
[[nodiscard]] std::string ask_base_name(Console& console, OutputChannel& screen);

}  // namespace tarnweld
