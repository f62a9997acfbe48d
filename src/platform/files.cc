#include "platform/files.h"

#include <utility>

#include "platform/native_files.h"
#include "text/run_error.h"

namespace tarnweld {
namespace {

// Hands the file's buffer to `target` and empties it. On a refusal the bytes
// not taken are dropped before the error is raised, so that closing the file
// later does not try them again. Bytes reach the system in the order they
// were written, and what it took stays taken.
void write_out(OutputFile& file, NativeHandle target) {
  std::string& buffer = file.buffer;
  if (target == kNoHandle) return;
  std::size_t done = 0;
  while (done < buffer.size()) {
    int err = 0;
    const std::size_t wrote = native_write(target, buffer.data() + done, buffer.size() - done, err);
    if (wrote == 0) {
      buffer.clear();
      if (file.role == FileRole::kConsole) return;  // nowhere left to report it
      if (file.character_device) raise_error(kDeviceIoError);
      raise_error(file_error_number(FileOp::kWrite, file.role, err));
    }
    done += wrote;
  }
  buffer.clear();
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (native != kNoHandle) (void)native_close(native);
    native = std::exchange(other.native, kNoHandle);
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (native != kNoHandle) (void)native_close(native);
}

void raise_if_bad_name(const std::string& name, const Site& where) {
  if (name.find('\0') != std::string::npos) raise_error(kBadFileName, where);
}

void close_input(InputFile& file) { file.handle = FileHandle(); }

OutputFile create_output_file(const std::string& name, FileRole role,
                              const FileIdentity& scenery, Site where) {
  OutputFile file;
  file.handle = FileHandle(native_open(name, role, scenery, where));
  file.target = file.handle.native;
  file.role = role;
  file.character_device = native_is_character_device(file.target);
  file.buffer.reserve(kOutputBufferSize);
  return file;
}

OutputFile standard_output() {
  OutputFile file;
  file.target = native_standard_output();
  file.role = FileRole::kConsole;
  return file;
}

OutputFile memory_output() { return OutputFile{}; }

void put(OutputFile& file, std::string_view bytes) {
  file.buffer.append(bytes);
  if (file.buffer.size() >= kOutputBufferSize) flush(file);
}

void flush(OutputFile& file) { write_out(file, file.target); }

void close_output(OutputFile& file) {
  if (file.target == kNoHandle) return;
  if (file.role == FileRole::kConsole) {
    flush(file);
    return;
  }
  // The file ends closed whatever the flush does: when it raises, `closing`
  // closes it on the way up.
  FileHandle closing = std::move(file.handle);
  const NativeHandle target = std::exchange(file.target, kNoHandle);
  write_out(file, target);
  closing.native = kNoHandle;
  if (const int err = native_close(target); err != 0) {
    raise_error(file_error_number(FileOp::kClose, file.role, err));
  }
}

}  // namespace tarnweld
