// The command line of this process as the system hands it over: its words,
// in the order they stand, behind the program's own name.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnweld {

// The words of this process's command line, in the bytes its file names are
// made of: on POSIX the arguments `argv` gives, behind the program's name;
// on Windows the words of the command line itself (command_line_words), in
// UTF-8, `argc` and `argv` unused.
[[nodiscard]] std::vector<std::string> process_command_words(int argc, char** argv);

// The system's own words for asking for help, beside --help and -h, matched
// with the case of a to z ignored: "/?", "/h" and "/help" on Windows, none
// on POSIX.
[[nodiscard]] std::span<const std::string_view> system_help_words();

// Where the help sends its reader for the manual, one line without its line
// end: on POSIX the manual page, on Windows the manual's file in the package.
[[nodiscard]] std::string_view system_manual_line();

// The words of a Windows command line, the program's name left out.
//
// The program's name is cut as CommandLineToArgvW cuts it: when the line
// begins with a double quote, up to the next double quote, with nothing of
// what follows (`"tarnweld.exe"-x` leaves `-x`); else up to the first blank
// or tab. The rest is split by the C runtime's rules (runtime_words).
// Example: `tarnweld "My Sceneries\ksea" --csv` gives `My Sceneries\ksea`
// and `--csv`.
[[nodiscard]] std::vector<std::wstring> command_line_words(std::wstring_view line);

// The words of the text behind a Windows program's name by the C runtime's
// rules: words are separated by blanks and tabs outside double quotes; a
// double quote begins or ends a quoted part and is dropped, but inside a
// quoted part two double quotes are one kept double quote, and the part goes
// on; backslashes are kept as they are unless a double quote follows them:
// then 2n backslashes give n and the quote acts as a quote, 2n + 1 give n and
// a kept double quote. A quoted part left open runs to the text's end; `""`
// alone is an empty word. Example: ` a"b c" \"d` gives `ab c` and `"d`.
[[nodiscard]] std::vector<std::wstring> runtime_words(std::wstring_view tail);

}  // namespace tarnweld
