// The command line of this process, as the system hands it over: the command
// tail, the text behind the program's name, which the base name is taken
// from, and the words the system splits the command line into, which the
// options are taken from.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnweld {

// Where a word stands in the command tail: its bytes begin to end - 1.
struct TailPlace {
  std::size_t begin = 0;
  std::size_t end = 0;

  bool operator==(const TailPlace&) const = default;
};

struct CommandLine {
  std::string tail;                // the text behind the program's name
  std::vector<std::string> words;  // as the system splits the command line
  std::vector<TailPlace> places;   // where each word stands in `tail`
};

// The command line of this process, in the bytes its file names are made
// of. On POSIX the words are the arguments `argv` gives and the tail is
// them joined with single blanks; on Windows the tail is the command line
// itself behind the program's name, and the words are what the C runtime
// makes of it (runtime_words), `argc` and `argv` unused.
[[nodiscard]] CommandLine process_command_line(int argc, char** argv);

// The command line of a system that hands over separate arguments: the
// arguments are the words, the tail is them joined with single blanks.
// Example: {"abc", "def"} gives the tail "abc def", "abc" at 0 to 3 and
// "def" at 4 to 7.
[[nodiscard]] CommandLine joined_command_line(std::span<const char* const> arguments);

// The system's own word for asking for help, beside --help and -h: "/?" on
// Windows, none (empty) on POSIX.
[[nodiscard]] std::string_view system_help_word();

// A word of a Windows command tail, as the C runtime splits it, and where it
// stands in the tail, in the tail's code units.
struct RuntimeWord {
  std::wstring text;
  TailPlace place;
};

// The words of a Windows command tail (the text behind the program's name)
// by the rules the C runtime splits a command line by: words are separated by
// blanks and tabs outside double quotes; a double quote begins or ends a
// quoted part and is dropped, but inside a quoted part two double quotes are
// one kept double quote, and the part goes on; backslashes are kept as they
// are unless a double quote follows them: then 2n backslashes give n and the
// quote acts as a quote, 2n + 1 give n and a kept double quote. A quoted part
// left open runs to the tail's end. Example: ` a"b c" \"d` gives `ab c` at 1
// to 7 and `"d` at 8 to 11.
[[nodiscard]] std::vector<RuntimeWord> runtime_words(std::wstring_view tail);

}  // namespace tarnweld
