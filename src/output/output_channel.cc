#include "output/output_channel.h"

#include <string>

#include "text/number_text.h"

namespace tarnweld {

void write_bytes(OutputChannel& channel, std::string_view bytes) {
  write_bytes(channel, bytes, bytes.size());
}

void write_bytes(OutputChannel& channel, std::string_view bytes, std::size_t columns) {
  put(*channel.file, bytes);
  channel.column += columns;
}

void write_line(OutputChannel& channel, std::string_view line) {
  put(*channel.file, line);
  channel.column = 0;
}

void count_echo(OutputChannel& channel, std::size_t columns) { channel.column += columns; }

void count_echoed_line_end(OutputChannel& channel) { channel.column = 0; }

void end_line(OutputChannel& channel) {
  put(*channel.file, kLineEnd);
  channel.column = 0;
}

void print_text(OutputChannel& channel, std::string_view text) {
  print_text(channel, text, text.size());
}

void print_text(OutputChannel& channel, std::string_view bytes, std::size_t columns) {
  if (channel.screen && channel.column > 0 && columns + channel.column > kScreenColumns) {
    end_line(channel);
  }
  put(*channel.file, bytes);
  channel.column += columns;
}

void print_number(OutputChannel& channel, float x) {
  ShortText item = number_text(x);
  item += " ";
  print_text(channel, item);
}

void print_number(OutputChannel& channel, double x) {
  ShortText item = number_text(x);
  item += " ";
  print_text(channel, item);
}

}  // namespace tarnweld
