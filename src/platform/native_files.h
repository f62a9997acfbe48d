// The few system operations the portable file code stands on; files_posix.cc
// and files_windows.cc give them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "errors/run_error.h"
#include "platform/files.h"

namespace tarnweld {

// Raises 64, "Bad file name", for a name no file can have: one holding a
// zero byte, which the system would take as the name's end and so open a
// file of another name. Every opening begins with it.
void raise_if_bad_name(const std::string& name, const Site& where);

// The files an output is kept off: the scenery file (75) and the run's
// outputs opened before it (70), as open_outputs says.
struct KeptOff {
  FileIdentity scenery;
  std::span<const FileIdentity> earlier_outputs;
};

// Whether `file` is one of `files`.
[[nodiscard]] bool is_one_of(const FileIdentity& file, std::span<const FileIdentity> files);

// An opened file, with what its opening learnt of it.
struct NativeOpened {
  NativeHandle handle = kNoHandle;
  FileIdentity identity;
  bool character_device = false;  // a console, a printer, a null device: no disk file
  bool created = false;           // by kReadCreating: the file did not exist before
  // A file on a disk, with contents of its own: an output of this kind is
  // emptied once accepted. A FIFO or a device is a stream, never emptied.
  bool disk_file = false;
};

// Opens `name` by kReadCreating: for reading, created empty when missing.
// Raises on a refusal.
[[nodiscard]] NativeOpened native_open_scenery(const std::string& name, const Site& where);

// The lock on the folder of the output `name` (found by the case look-up),
// held while the run's outputs are found and created; none (kNoHandle)
// where the system keeps no such lock, or where it cannot be had.
[[nodiscard]] FileHandle native_lock_folder(const std::string& name);

// Opens `name` by `rule` (kReadWriteCreating or kWriteEmptying) for writing,
// created when missing but not emptied, unless it is one of the files
// `kept_off` names or another run holds it. May give `folder_lock` up on
// the way (a reader awaited, a descriptor wanted). Raises on a refusal.
[[nodiscard]] NativeOpened native_open_output(const std::string& name, OpenRule rule,
                                              const KeptOff& kept_off, FileHandle& folder_lock,
                                              const Site& where);

// Empties an output opened by native_open_output; gives 0, or the system's
// error.
[[nodiscard]] int native_empty(NativeHandle handle);

// Which file `name` finds now (by the case look-up), when it finds a disk
// file; an unknown identity otherwise. Nothing is created or changed.
[[nodiscard]] FileIdentity native_disk_file_identity(const std::string& name);

// Which file the standard output (`error` false) or the standard error is,
// when it is a disk file; an unknown identity otherwise.
[[nodiscard]] FileIdentity native_standard_stream_identity(bool error);

// The opening rules a row of a system's table of refusals is for.
enum class RowRules {
  kAll,
  kWriting,        // kReadWriteCreating and kWriteEmptying: the rules that write
  kWriteEmptying,  // kWriteEmptying alone
};

// Whether a row for `rows` is one for `rule`.
[[nodiscard]] bool row_applies(RowRules rows, OpenRule rule);

// The number the system's table of refusals gives `err` raised by `op` on a
// file opened by `rule`, or none when the table holds no row for it: then
// file_error_number gives the number for any other refusal.
[[nodiscard]] std::optional<int> native_error_number(FileOp op, OpenRule rule, int err);

// Writes up to `size` bytes; gives the count written, or 0 and the system's
// error in `err`.
[[nodiscard]] std::size_t native_write(NativeHandle handle, const char* data, std::size_t size,
                                       int& err);

// Writes all of `bytes` to `target`; gives 0, or the system's error at the
// first write that took nothing. Bytes reach the system in the order they
// were written, and what it took stays taken.
[[nodiscard]] int write_all(NativeHandle target, std::string_view bytes);

// Closes the file; gives 0, or the system's error.
[[nodiscard]] int native_close(NativeHandle handle);

// The standard output, and the standard error.
[[nodiscard]] NativeHandle native_standard_output();
[[nodiscard]] NativeHandle native_standard_error();

}  // namespace tarnweld
