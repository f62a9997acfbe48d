// Runs the whole tool in-process on scenery bytes made by the fuzzer.
//
// At start-up the process moves into a scratch directory of its own: in
// TMPDIR when it is set, else in /dev/shm when this user may write there (a
// disk in memory), else in /tmp. Each input becomes the scenery file F.sc1
// there; the run's screen goes to a memory buffer, and the three files are
// removed afterwards. The first byte chooses how the file is built:
//
//   mode 0  the remaining bytes are the whole file, header included;
//   mode 1  a 73-byte header whose section words frame the remaining bytes
//           exactly (section_start 73, section_end 73 + length + 1);
//   mode 2  as mode 1 from the third byte on, section_end moved by the
//           second byte taken as a signed number;
//   mode 3  as mode 2, the move counted in units of 256 bytes, so that the
//           section can reach far beyond the end of the file.
//
// The command tail holds a word, so the prompt never shows. A run must end
// with status 0 or with one of the errors that a scenery can cause (5 a
// short record or section, 6 a length word of 32768 or more, 14 a section
// too large for the text space) or a file error. Anything else traps, and
// so do these rules of the run:
//   - the first screen line names the scenery file;
//   - a section of fewer than 9 bytes ends the run with status 0 and creates
//     neither the listing nor the planner file;
//   - a section of at most 28,000 bytes is read, and one of more than 30,000
//     bytes ends the run with error 14;
//   - a run that ends with status 0 after reading the section leaves both
//     output files.
// With FUZZ_SCENERY_SHOW set in the environment, each run's exit status and
// screen are written to the standard error, to see what an input does.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "errors/run_error.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run/run_sequence.h"

namespace {

constexpr const char* kSceneryName = "F.sc1";
constexpr const char* kListingName = "F.nav";
constexpr const char* kPlannerName = "F.FPD";
constexpr std::size_t kHeaderSize = 73;
constexpr std::size_t kSectionStartOffset = 8;
constexpr std::size_t kSectionEndOffset = 10;
constexpr std::size_t kRangeOffset = 34;
constexpr std::size_t kTitleOffset = 42;
constexpr std::string_view kTitle = "FUZZED SCENERY                ";  // 30 bytes
constexpr long kSmallestSection = 9;
constexpr long kSectionAlwaysRead = 28000;
constexpr long kSectionNeverRead = 30000;
constexpr std::string_view kFirstScreenLine = "List of navaids from F.sc1 (";

// The error numbers a file service can give; none is expected in a scratch
// directory, but none is a fault of the scenery's decoding either.
constexpr std::array kFileErrors{7, 24, 25, 27, 57, 61, 64, 67, 68, 70, 71, 72, 75, 76};

std::string scratch_directory;
bool show_runs = false;

[[noreturn]] void finding(const char* what, int status) {
  std::fprintf(stderr, "fuzz_scenery: %s (exit status %d)\n", what, status);
  __builtin_trap();
}

bool exists(const char* name) {
  struct stat info {};
  return ::stat(name, &info) == 0;
}

void remove_files() {
  ::unlink(kSceneryName);
  ::unlink(kListingName);
  ::unlink(kPlannerName);
}

void leave_scratch_directory() {
  remove_files();
  if (!scratch_directory.empty() && ::chdir("/") == 0) ::rmdir(scratch_directory.c_str());
}

void put_word(std::string& bytes, std::size_t offset, std::uint32_t word) {
  bytes[offset] = static_cast<char>(word & 0xFF);
  bytes[offset + 1] = static_cast<char>((word >> 8) & 0xFF);
}

// The word at `offset` of the file, zero bytes standing beyond its end.
std::uint32_t word_at(std::string_view bytes, std::size_t offset) {
  const auto byte = [&](std::size_t i) -> std::uint32_t {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0U;
  };
  return byte(offset) | (byte(offset + 1) << 8);
}

// A header whose section starts behind it and ends `delta` bytes away from
// the end of `section`, followed by the section's bytes.
std::string framed_file(std::string_view section, long delta) {
  std::string bytes(kHeaderSize, '\0');
  const long end = static_cast<long>(kHeaderSize + section.size() + 1) + delta;
  put_word(bytes, kSectionStartOffset, kHeaderSize);
  put_word(bytes, kSectionEndOffset, static_cast<std::uint32_t>(end) & 0xFFFF);
  put_word(bytes, kRangeOffset, 100);
  bytes.replace(kTitleOffset, kTitle.size(), kTitle);
  bytes.append(section);
  return bytes;
}

std::string scenery_from(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const int mode = static_cast<unsigned char>(input[0]) % 4;
  if (mode == 0) return std::string(input.substr(1));
  if (mode == 1 || size < 2) return framed_file(input.substr(1), 0);
  const long delta = static_cast<signed char>(input[1]);
  return framed_file(input.substr(2), mode == 2 ? delta : delta * 256);
}

bool write_scenery(const std::string& bytes) {
  std::FILE* file = std::fopen(kSceneryName, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool is_file_error(int status) {
  for (const int number : kFileErrors) {
    if (status == number) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  const char* base = std::getenv("TMPDIR");
  if (base == nullptr || *base == '\0') {
    base = ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
  }
  std::string pattern = std::string(base) + "/tarnweld-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
    std::perror("fuzz_scenery: scratch directory");
    std::abort();
  }
  scratch_directory = pattern;
  show_runs = std::getenv("FUZZ_SCENERY_SHOW") != nullptr;
  std::atexit(leave_scratch_directory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string scenery = scenery_from(data, size);
  remove_files();
  if (!write_scenery(scenery)) {
    std::perror("fuzz_scenery: writing F.sc1");
    std::abort();
  }
  const long section_size = static_cast<long>(word_at(scenery, kSectionEndOffset)) -
                            static_cast<long>(word_at(scenery, kSectionStartOffset)) - 1;

  tarnweld::Console console;
  console.input = -1;
  console.output = -1;
  console.out = tarnweld::memory_output();
  const int status = tarnweld::run_program(std::string_view("F"), console);
  const bool listing_made = exists(kListingName);
  const bool planner_made = exists(kPlannerName);
  remove_files();
  if (show_runs) {
    std::fprintf(stderr, "exit status %d, section of %ld bytes, screen:\n%s\n", status,
                 section_size, console.out.buffer.c_str());
  }

  if (status != 0 && status != tarnweld::kIllegalFunctionCall && status != tarnweld::kOverflow &&
      status != tarnweld::kOutOfStringSpace && !is_file_error(status)) {
    finding("unexpected exit status", status);
  }
  if (is_file_error(status)) return 0;
  if (!std::string_view(console.out.buffer).starts_with(kFirstScreenLine)) {
    finding("the first screen line does not name F.sc1", status);
  }
  if (section_size < kSmallestSection) {
    if (status != 0) finding("a section below 9 bytes did not end the run early", status);
    if (listing_made || planner_made) {
      finding("a section below 9 bytes created an output file", status);
    }
    return 0;
  }
  if (status == tarnweld::kOutOfStringSpace && section_size <= kSectionAlwaysRead) {
    finding("a section of at most 28000 bytes ran out of string space", status);
  }
  if (section_size > kSectionNeverRead && status != tarnweld::kOutOfStringSpace) {
    finding("a section of more than 30000 bytes was read", status);
  }
  if (status == 0 && !(listing_made && planner_made)) {
    finding("a walked section left no listing or no planner file", status);
  }
  return 0;
}
