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
// file of another name. Every native_open begins with it.
void raise_if_bad_name(const std::string& name, const Site& where);

// The files an output is kept off: the scenery file (75) and the run's
// outputs opened before it (70), as create_output_file says.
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
};

// Opens `name` by `rule`: by kReadCreating for reading, created empty when
// missing; by the other two for writing, created or emptied, unless it is
// one of the files `kept_off` names. Raises on a refusal.
[[nodiscard]] NativeOpened native_open(const std::string& name, OpenRule rule,
                                       const KeptOff& kept_off, const Site& where);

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

// The standard output.
[[nodiscard]] NativeHandle native_standard_output();

}  // namespace tarnweld
