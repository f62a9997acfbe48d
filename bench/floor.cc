// The fair floor of a run's wall time: a program that does only the work
// the run's rules force on any program that does its job, with plain system
// calls and none of the decoding or rendering.
//
//   tarnweld_floor NAME SCREEN_BYTES LISTING_BYTES RECORDS
//
// It opens NAME.sc1 and reads its 73-byte header and its size, and closes
// it; writes SCREEN_BYTES (the four screen lines) to the standard output;
// opens NAME.sc1 again and reads the section behind the header; opens both
// outputs, NAME.FPD (read-write) and NAME.nav, before emptying either, so
// that a refused opening leaves every output as it was; then, for each of
// RECORDS records, copies a line into a 16 KiB listing buffer, written out
// whenever it is full, and writes one 300-byte planner record straight to
// the system. The files are closed in the run's order (the scenery, the
// listing, the planner). The bytes are blanks; their counts are those of a
// tarnweld run on the same scenery (measure.py passes them and checks the
// sizes), so the system is asked for the same bytes in writes of the same
// sizes.
//
// It is linked as the program is, with the C++ runtime inside, and uses
// nothing of the program's own code: the floor's start-up is the loader's
// and the C library's alone. The exit status is 0, the usage's 2, or 1 when
// a system call fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kUsageStatus = 2;
constexpr int kSystemStatus = 1;
constexpr std::size_t kHeaderSize = 73;
constexpr std::size_t kPlannerRecordSize = 300;
constexpr std::size_t kListingBufferSize = 16384;
constexpr mode_t kCreatedMode = 0666;

struct SystemFailure {};

bool parse_count(std::string_view text, std::size_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

int checked(int result) {
  if (result < 0) throw SystemFailure{};
  return result;
}

void write_all(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t wrote = ::write(fd, bytes, count);
    if (wrote <= 0) throw SystemFailure{};
    bytes += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
}

void read_at(int fd, char* bytes, std::size_t count, off_t at) {
  while (count > 0) {
    const ssize_t got = ::pread(fd, bytes, count, at);
    if (got < 0) throw SystemFailure{};
    if (got == 0) return;  // the file ends: what is left stays as it was
    bytes += got;
    count -= static_cast<std::size_t>(got);
    at += got;
  }
}

// The listing's buffer: lines copied in, written out whenever it is full.
struct Listing {
  int fd = -1;
  std::array<char, kListingBufferSize> buffer;
  std::size_t used = 0;

  void put(std::string_view line) {
    while (!line.empty()) {
      const std::size_t piece = std::min(line.size(), buffer.size() - used);
      std::memcpy(buffer.data() + used, line.data(), piece);
      used += piece;
      line.remove_prefix(piece);
      if (used == buffer.size()) flush();
    }
  }
  void flush() {
    write_all(fd, buffer.data(), used);
    used = 0;
  }
};

void run_floor(const std::string& base_name, std::size_t screen_bytes, std::size_t listing_bytes,
               std::size_t records) {
  const std::string scenery_name = base_name + ".sc1";
  int scenery = checked(::open(scenery_name.c_str(), O_RDONLY));
  struct stat status {};
  checked(::fstat(scenery, &status));
  std::array<char, kHeaderSize> header{};
  read_at(scenery, header.data(), header.size(), 0);
  checked(::close(scenery));
  const std::string screen(screen_bytes, ' ');
  write_all(STDOUT_FILENO, screen.data(), screen.size());

  // The section is what lies behind the header: as many bytes as the
  // records take.
  scenery = checked(::open(scenery_name.c_str(), O_RDONLY));
  const auto file_size = static_cast<std::size_t>(status.st_size);
  const std::size_t section_size = file_size > kHeaderSize ? file_size - kHeaderSize : 0;
  const auto section = std::make_unique_for_overwrite<char[]>(section_size);
  read_at(scenery, section.get(), section_size, static_cast<off_t>(kHeaderSize));

  const int planner =
      checked(::open((base_name + ".FPD").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kCreatedMode));
  const int listing_fd =
      checked(::open((base_name + ".nav").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kCreatedMode));
  checked(::ftruncate(planner, 0));
  checked(::ftruncate(listing_fd, 0));

  Listing listing;  // its buffer is written before it is read: nothing to clear
  listing.fd = listing_fd;
  // The heading takes what the record lines, all of one length, leave.
  const std::size_t line_bytes = listing_bytes / (records + 1);
  const std::string line(line_bytes, ' ');
  listing.put(std::string(listing_bytes - records * line_bytes, ' '));
  std::array<char, kPlannerRecordSize> record;
  record.fill(' ');
  for (std::size_t i = 0; i < records; ++i) {
    listing.put(line);
    write_all(planner, record.data(), record.size());
  }
  checked(::close(scenery));
  listing.flush();
  checked(::close(listing_fd));
  checked(::close(planner));
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t screen_bytes = 0;
  std::size_t listing_bytes = 0;
  std::size_t records = 0;
  if (argc != 5 || !parse_count(argv[2], screen_bytes) || !parse_count(argv[3], listing_bytes) ||
      !parse_count(argv[4], records)) {
    std::fputs("usage: tarnweld_floor NAME SCREEN_BYTES LISTING_BYTES RECORDS\n", stderr);
    return kUsageStatus;
  }
  try {
    run_floor(argv[1], screen_bytes, listing_bytes, records);
  } catch (const SystemFailure&) {
    std::perror("tarnweld_floor");
    return kSystemStatus;
  }
  return 0;
}
