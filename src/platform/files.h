// The file service: the one place that knows how files are reached. The
// buffering and the numbering of refusals no system's table holds are the
// same everywhere (files.cc); opening, reading, writing, closing and the
// tables of refusals are the system's (files_posix.cc, files_windows.cc).
//
// A file is opened by one of three rules (`OpenRule`), which the caller
// picks: the rule says how the file is opened, and it is how the numbers of
// an opening's refusals are told apart. Every refusal of the operating
// system becomes a run-time error whose number `file_error_number` gives;
// nothing here reports or recovers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/run_error.h"

namespace tarnweld {

// How a file is opened. The caller names which of its files each rule is
// for; the numbers of an opening's refusals follow from the rule alone.
enum class OpenRule {
  // Read only, created empty when missing, never waiting: a file read at
  // byte offsets and never written.
  kReadCreating,
  // A file of fixed records, read and written, created when missing. Its
  // refusals are numbered as a read-write opening's: as kReadCreating's,
  // except that a write-protected disk refuses it (70). The system is asked
  // for writing alone, and the file is emptied as by kWriteEmptying: a run
  // writes such a file whole and never needs the right to read it.
  kReadWriteCreating,
  // A text written forwards, created when missing, emptied when present.
  // Any refusal of its opening other than a missing path, a refused access
  // or a file that cannot be created gives 67, "Too many files".
  kWriteEmptying,
};

// The operation that was refused.
enum class FileOp { kOpen, kRead, kWrite, kClose };

// The run-time error number for an operating-system error `err` (an errno
// value on POSIX, a GetLastError value on Windows) raised by `op` on a file
// opened by `rule`. Only an opening's number depends on the rule. Examples:
// EMFILE opening by kWriteEmptying gives 67, "Too many files", and by
// kReadWriteCreating 75; ENOSPC while writing gives 61, "Disk full".
[[nodiscard]] int file_error_number(FileOp op, OpenRule rule, int err);

// The run-time error number for `err` raised by a read, a write or a close
// (`op`, not kOpen): file_error_number's for any rule, and so also the
// number for a file the run did not open (the standard output).
[[nodiscard]] int transfer_error_number(FileOp op, int err);

// A file as the system knows it: a POSIX descriptor or a Windows HANDLE.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

// An open file, closed when its owner goes. Move-only.
struct FileHandle {
  NativeHandle native = kNoHandle;

  FileHandle() = default;
  explicit FileHandle(NativeHandle handle) : native(handle) {}
  FileHandle(FileHandle&& other) noexcept : native(other.native) { other.native = kNoHandle; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();
};

// Which file an open file is, whatever name reached it: two names of the
// same file (a hard link, a symbolic link) give the same identity. `known`
// is false where the system could not tell.
struct FileIdentity {
  std::uint64_t volume = 0;  // the device, or the volume's serial number
  std::uint64_t index = 0;   // the inode, or the file index on the volume
  bool known = false;

  [[nodiscard]] bool same_file(const FileIdentity& other) const {
    return known && other.known && volume == other.volume && index == other.index;
  }
};

// The scenery file, open for reading.
struct InputFile {
  FileHandle handle;
  bool character_device = false;  // its transfers fail as a device's: 57
  FileIdentity identity;
  bool created = false;  // the opening made it: it did not exist
};

// Opens `name` by kReadCreating: for reading, creating it empty when it does
// not exist. The file is never written, so no write right is asked for: a read-only file is read
// as any other. Names are found ignoring case (file_names.h). The opening
// never waits: a file that cannot be read at byte offsets (a FIFO, a socket)
// is refused with 75.
[[nodiscard]] InputFile open_scenery_file(const std::string& name, Site where = Site::current());

// The file's length in bytes.
[[nodiscard]] std::uint64_t file_length(const InputFile& file);

// Fills `out` with the file's bytes from `offset` on; bytes beyond the end of
// the file read as zero bytes.
void read_at(const InputFile& file, std::uint64_t offset, std::span<std::uint8_t> out);

// Closes the file; closing a file that is not open does nothing.
void close_input(InputFile& file);

// A file written strictly forwards through a buffer. An output with no
// target (kNoHandle) keeps everything in `buffer`: that is how tests capture
// what would be written.
struct OutputFile {
  FileHandle handle;
  NativeHandle target = kNoHandle;  // handle.native, or the standard output
  // The standard output: its refusals are not reported, and it is not
  // closed with the output.
  bool console = false;
  bool character_device = false;  // its transfers fail as a device's: 57
  FileIdentity identity;          // which file it is
  std::string buffer;
};

// The size at which buffered bytes are handed to the system.
inline constexpr std::size_t kOutputBufferSize = 16384;

// An output of the run: its name, and the rule it is opened by
// (kReadWriteCreating or kWriteEmptying).
struct OutputRequest {
  std::string name;
  OpenRule rule;
};

// How long the lock on the outputs' folder is waited for, at most. A run
// holds it for the moment of its look-ups and creations; a lock held
// longer is another program's (a parent's `flock .`), and the run then
// goes on as on a file system that keeps no locks, saying so in one line
// on the standard error.
inline constexpr int kFolderLockWaitMillis = 1000;

// Opens the run's outputs, all in one folder, in their order: each is
// created when missing, or replaced when it exists. An existing file whose
// name matches ignoring case is the one replaced (file_names.h); the
// look-ups and the creations hold the folder locked where the system can
// (waited for kFolderLockWaitMillis at most), so that two runs on names that
// differ only in case find one file. Every output is opened and checked
// before any is emptied, and they are emptied in their order once all are
// accepted: a refusal of any leaves every file that existed as it was (one
// that did not may be left created, empty). Refused: a file that is the
// scenery file itself (`scenery`), with 75, since the scenery file is only
// ever read; a file that another run is writing, with 70; and a file that
// is an output before it under another name, with 70: a run never empties
// its own output. A FIFO or a device is a stream that every writer shares:
// never emptied, and never refused as an earlier output. Example: with
// KSEA.svg a folder, {KSEA.FPD, KSEA.nav, KSEA.svg} is refused with 75 at
// the map, and the planner file and the listing of an earlier run keep
// their bytes.
[[nodiscard]] std::vector<OutputFile> open_outputs(std::span<const OutputRequest> outputs,
                                                   const FileIdentity& scenery,
                                                   Site where = Site::current());

// Which of the standard streams is one of the files the outputs' names find
// now: a disk file of the same identity. Nothing is created or changed.
struct StreamsAmongOutputs {
  bool output = false;
  bool error = false;
};
[[nodiscard]] StreamsAmongOutputs standard_streams_among(std::span<const OutputRequest> outputs);

// An output that writes to the standard output, or to the standard error.
// Its write failures are not reported: there is nowhere left to report them.
[[nodiscard]] OutputFile standard_output();
[[nodiscard]] OutputFile standard_error();

// An output that keeps what is written in its buffer.
[[nodiscard]] OutputFile memory_output();

// Appends bytes; hands the buffer to the system when it has grown to
// kOutputBufferSize.
void put(OutputFile& file, std::string_view bytes);

// Hands the buffer to the system when it has grown to kOutputBufferSize: what
// put does after appending, for a writer that appended to `buffer` itself.
// (Defined below: a listing's every line calls it.)
inline void flush_when_full(OutputFile& file);

// Hands everything buffered to the system. On a refusal the bytes the system
// did not take are dropped before the error is raised, so a later close does
// not try them again.
void flush(OutputFile& file);

inline void flush_when_full(OutputFile& file) {
  if (file.buffer.size() >= kOutputBufferSize) flush(file);
}

// Hands `bytes` to the system at once, unbuffered, behind anything buffered
// before (which goes first): for an output whose every write must reach the
// system as it is made, so that a full disk is seen at that write. Refusals
// are handled as by flush: the bytes not taken are dropped, 57 for a
// character device, nothing reported for the standard output. An output with
// no target appends the bytes to its buffer. Example: each planner record,
// written with one system call right after its listing line.
void write_through(OutputFile& file, std::string_view bytes);

// Flushes, then closes. Closing a file that is not open does nothing.
void close_output(OutputFile& file);

}  // namespace tarnweld
