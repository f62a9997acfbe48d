#include "support/terminal_screen.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace tarnweld::support {
namespace {

constexpr const char* kRenderScript = R"(import sys
import pyte
screen = pyte.Screen(int(sys.argv[2]), 24)
stream = pyte.Stream(screen)
stream.feed(sys.stdin.buffer.read().decode(sys.argv[1], errors="replace"))
out = open(sys.stdout.fileno(), "w", encoding="utf-8", closefd=False)
for line in screen.display:
    out.write(line.rstrip(" ") + "\n")
out.write("cursor %d %d\n" % (screen.cursor.y, screen.cursor.x))
)";

// A Python with pyte: Debian's own before another found first on the path.
const std::string* python_with_pyte() {
  static const std::optional<std::string> found = []() -> std::optional<std::string> {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
      const std::string check =
          std::string(candidate) + " -c 'import pyte' >/dev/null 2>&1 </dev/null";
      if (std::system(check.c_str()) == 0) return std::string(candidate);
    }
    return std::nullopt;
  }();
  return found ? &*found : nullptr;
}

std::filesystem::path temporary_path(const char* stem) {
  std::string name = (std::filesystem::temp_directory_path() / stem).string() + ".XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("no temporary file");
  ::close(fd);
  return name;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

bool terminal_emulator_available() { return python_with_pyte() != nullptr; }

TerminalScreen render_screen(std::string_view bytes, std::string_view encoding, int columns) {
  const std::string* python = python_with_pyte();
  if (python == nullptr) throw std::runtime_error(std::string(kNoTerminalEmulator));
  const std::filesystem::path script = temporary_path("render_screen");
  const std::filesystem::path input = temporary_path("screen_bytes");
  const std::filesystem::path output = temporary_path("screen_lines");
  write_file(script, kRenderScript);
  write_file(input, bytes);
  const std::string command = *python + " " + script.string() + " " + std::string(encoding) + " " +
                              std::to_string(columns) + " <" + input.string() + " >" +
                              output.string();
  const int status = std::system(command.c_str());
  std::ifstream in(output, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::filesystem::remove(script);
  std::filesystem::remove(input);
  std::filesystem::remove(output);
  if (status != 0) throw std::runtime_error("the terminal emulator failed");

  // The screen's lines, then the cursor's place.
  TerminalScreen screen;
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) screen.lines.push_back(line);
  if (screen.lines.empty()) throw std::runtime_error("the terminal emulator showed nothing");
  std::istringstream(screen.lines.back().substr(7)) >> screen.cursor_row >> screen.cursor_column;
  screen.lines.pop_back();
  return screen;
}

}  // namespace tarnweld::support
