#include "run/prompt.h"

#include <algorithm>

#include "errors/run_error.h"

namespace tarnweld {

std::optional<std::string> parse_reply(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return std::string();
  std::string item;
  if (line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(line.substr(i + 1));
    item = line.substr(i + 1, close - i - 1);
    i = close + 1;
  } else {
    const std::size_t comma = std::min(line.find(',', i), line.size());
    std::string_view unquoted = line.substr(i, comma - i);
    const std::size_t last = unquoted.find_last_not_of(' ');
    item = unquoted.substr(0, last == std::string_view::npos ? 0 : last + 1);
    i = comma;
  }
  while (i < line.size() && line[i] == ' ') ++i;
  if (i != line.size()) return std::nullopt;
  return item;
}

std::string ask_base_name(Console& console, OutputChannel& screen) {
  std::string line;
  for (;;) {
    print_text(screen, kPromptText);
    flush(console.out);
    const LineEnd end = read_reply_line(console, line, kPromptText);
    if (reply_is_edited(console)) {
      // The line editor echoed what was typed, and the line end after Enter.
      count_echo(screen, line.size());
      if (end == LineEnd::kBreak) {
        write_bytes(screen, kBreakText);
        raise_break();
      }
      if (end == LineEnd::kEndOfInput) raise_error(kInputPastEndOfFile);
      count_echoed_line_end(screen);
    } else {
      // Ctrl+C at a keyboard whose terminal edits the line itself.
      if (end == LineEnd::kBreak) {
        write_bytes(screen, kBreakText);
        raise_break();
      }
      if (end == LineEnd::kEndOfInput) raise_error(kInputPastEndOfFile);
      const ShownText echo = console_name_text(console, line);
      write_bytes(screen, echo.bytes, echo.columns);
      end_line(screen);
    }
    if (auto reply = parse_reply(line)) return *reply;
    end_line(screen);
    print_text(screen, kRedoText);
    end_line(screen);
  }
}

}  // namespace tarnweld
