// What a base name may be, from the command line or the prompt.
//
// The word the command line gives (options.h: name_word) is taken whole:
// blanks, tabs, carriage returns and every other byte inside it belong to
// the name; only the blanks, tabs, carriage returns and line feeds at its
// start and end are dropped (a list with CR LF line ends still names KSEA),
// and a to z are upper-cased. A reply typed at the prompt is taken as the
// prompt's rule gives it, its case kept.
//
// Refused as 64 "Bad file name", before any file is opened:
//   - a command-line word that is empty or holds only those blanks (an
//     empty reply at the prompt is the empty base name);
//   - a base name that ends in ".sc1" in any case: the scenery's suffix is
//     added by the run, and KSEA.sc1.sc1 is never what was meant;
//   - a base name longer than kLongestBaseName bytes, whose file names
//     could be no text.
// Example: "  My Sceneries/ksea\r\n" gives "MY SCENERIES/KSEA".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_ops.h"

namespace tarnweld {

// The scenery file's suffix.
inline constexpr std::string_view kScenerySuffix = ".sc1";

// The longest base name: every suffix of the run's files (".sc1", ".FPD",
// ".nav", ".csv", ".svg") is four bytes, and a file name is a text.
inline constexpr std::size_t kLongestBaseName = kTextLimit - kScenerySuffix.size();

// The base name a command-line word gives, or error 64.
[[nodiscard]] std::string command_line_base_name(std::string_view word);

// Error 64 when `base_name`, however it came, is no base name.
void check_base_name(std::string_view base_name);

}  // namespace tarnweld
