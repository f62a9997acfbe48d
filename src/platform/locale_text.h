// The user's character set, as a terminal shows text in it: where a
// character begins and ends in typed bytes, the columns it takes, and the
// glyphs of code page 437 in that set. Stateless beside the locale itself;
// the terminal's modes and keys are the console's (native_console.h).
// locale_text_posix.cc and console_windows.cc give them.
#pragma once

#include <string>
#include <string_view>

#include "platform/line_editor.h"

namespace tarnweld {

// Takes the user's locale for characters (LC_CTYPE), once: where a terminal
// is to show text, not before, so that a run whose streams are redirected
// reads none of the locale's files. Until then the C locale holds. POSIX
// only: the Windows console takes characters as they are.
void take_user_locale();

// The first character of `bytes`, under the user's character set, and the
// columns it takes: 0 for a zero-width character. In a UTF-8 locale "\xC3"
// is kIncomplete, "\xC3\xA9" kComplete in 1 column, "\x1B" kControl.
[[nodiscard]] CharacterScan native_scan_character(std::string_view bytes);

// Code page 437 bytes as the glyphs the terminal's character set can show,
// `?` for one it lacks; never a control character. In a UTF-8 locale
// "\x01A" gives "☺A".
[[nodiscard]] std::string native_glyphs(std::string_view bytes);

}  // namespace tarnweld
