// Output channels: the screen and the listing file, written item by item.
//
// On the screen, which is 80 columns wide, an item that is longer than the
// columns left on a line that already holds characters starts a new line
// first; an item longer than 80 characters is written whole. The column
// count is the number of characters since the last line end, kept however
// far beyond 80 it goes. The listing file has no width. Every line end is
// CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "errors/line_end.h"
#include "platform/files.h"

namespace tarnweld {

inline constexpr std::size_t kScreenColumns = 80;

struct OutputChannel {
  OutputFile* file = nullptr;
  bool screen = false;     // the 80-column rule applies
  std::size_t column = 0;  // characters written since the last line end
};

// Writes the text as one print item.
void print_text(OutputChannel& channel, std::string_view text);

// Writes bytes that take `columns` columns on the screen as one print item:
// text the console shows with glyphs of more than one byte.
void print_text(OutputChannel& channel, std::string_view bytes, std::size_t columns);

// Writes the number's free-format text and one blank as one print item.
// Example: 17234 is written as " 17234 ".
void print_number(OutputChannel& channel, float x);
void print_number(OutputChannel& channel, double x);

// Ends the line.
void end_line(OutputChannel& channel);

// Writes bytes as they stand, with no width rule: an echo, a title.
void write_bytes(OutputChannel& channel, std::string_view bytes);

// The same for bytes that take `columns` columns on the screen: an echo the
// console shows with glyphs of more than one byte.
void write_bytes(OutputChannel& channel, std::string_view bytes, std::size_t columns);

// Writes a whole line as it stands, its line end included (a templated
// line): the next item starts a new line.
void write_line(OutputChannel& channel, std::string_view line);

// Writes a whole line, its line end included, that `fill` appends to the
// string it is handed: the file's own buffer, so that the line is built
// where it is kept, with no copy (a templated line). The next item starts a
// new line.
template <class Fill>
void write_line_in_place(OutputChannel& channel, Fill&& fill) {
  fill(channel.file->buffer);
  flush_when_full(*channel.file);
  channel.column = 0;
}

// Counts what the console's line editor wrote onto the screen itself: the
// echo of `columns` typed characters, then, after Enter, its line end.
void count_echo(OutputChannel& channel, std::size_t columns);
void count_echoed_line_end(OutputChannel& channel);

}  // namespace tarnweld
