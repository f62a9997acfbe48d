// Parses arbitrary reply lines of at most 255 bytes, the most the console
// takes, and checks the rules a reply follows:
//   - an accepted reply is never longer than its line;
//   - a line with neither a double quote nor a comma is always accepted, as
//     the line without its leading blanks and tabs and its trailing blanks;
//   - a line with a comma and no double quote is always refused (the item
//     ends at the comma, and a comma may not follow it);
//   - a reply that begins (behind blanks and tabs) with a double quote is
//     the text up to the next double quote, or to the end of the line.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line_editor.h"
#include "run/prompt.h"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "fuzz_reply: %s\n", what);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > tarnweld::kReplyLimit) return 0;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> reply = tarnweld::parse_reply(line);

  if (reply && reply->size() > line.size()) finding("a reply longer than its line");

  const bool quoted = line.find('"') != std::string_view::npos;
  const bool comma = line.find(',') != std::string_view::npos;
  const std::size_t first = std::min(line.find_first_not_of(" \t"), line.size());
  if (!quoted && !comma) {
    if (!reply) finding("a line without a double quote or a comma was refused");
    std::string_view expected = line.substr(first);
    while (expected.ends_with(' ')) expected.remove_suffix(1);
    if (*reply != expected) finding("a plain line did not give its trimmed text");
  }
  if (!quoted && comma && reply) finding("a line with a comma and no double quote was accepted");
  if (first < line.size() && line[first] == '"' && reply) {
    const std::string_view inside = line.substr(first + 1);
    if (*reply != inside.substr(0, inside.find('"'))) {
      finding("a quoted reply is not the text up to the next double quote");
    }
  }
  return 0;
}
