#include "platform/files.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/run_error.h"
#include "platform/native_files.h"

namespace tarnweld {

// A write the system takes only in part (at a full disk or a file-size
// limit) is followed by one for the rest, which the system then refuses.
int write_all(NativeHandle target, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    int err = 0;
    const std::size_t wrote = native_write(target, bytes.data() + done, bytes.size() - done, err);
    if (wrote == 0) return err;
    done += wrote;
  }
  return 0;
}

bool row_applies(RowRules rows, OpenRule rule) {
  switch (rows) {
    case RowRules::kAll:
      return true;
    case RowRules::kWriting:
      return rule != OpenRule::kReadCreating;
    case RowRules::kWriteEmptying:
      return rule == OpenRule::kWriteEmptying;
  }
  return false;
}

int file_error_number(FileOp op, OpenRule rule, int err) {
  if (const std::optional<int> number = native_error_number(op, rule, err)) return *number;
  // Any other refusal: 75, "Path/File access error", except that an opening
  // by kWriteEmptying gives 67, "Too many files".
  return op == FileOp::kOpen && rule == OpenRule::kWriteEmptying ? kTooManyFiles
                                                                 : kPathFileAccessError;
}

// No row for a read, a write or a close depends on the rule: any rule gives
// the same number.
int transfer_error_number(FileOp op, int err) {
  return file_error_number(op, OpenRule::kWriteEmptying, err);
}

namespace {

// The run-time error for a write to the file refused with `err`; on the
// standard output nothing: there is nowhere left to report it.
void raise_if_refused(const OutputFile& file, int err) {
  if (err == 0 || file.console) return;
  if (file.character_device) raise_error(kDeviceIoError);
  raise_error(transfer_error_number(FileOp::kWrite, err));
}

// Hands the file's buffer to `target` and empties it. On a refusal the bytes
// not taken are dropped before the error is raised, so that closing the file
// later does not try them again.
void write_out(OutputFile& file, NativeHandle target) {
  if (target == kNoHandle) return;
  const int err = write_all(target, file.buffer);
  file.buffer.clear();
  raise_if_refused(file, err);
}

// What write_through does beyond one whole write: a memory file takes the
// bytes, held bytes go first, and the rest of a partial write follows.
[[gnu::noinline]] void write_through_rest(OutputFile& file, std::string_view bytes) {
  if (file.target == kNoHandle) {
    file.buffer.append(bytes);
    return;
  }
  if (!file.buffer.empty()) flush(file);
  raise_if_refused(file, write_all(file.target, bytes));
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

InputFile open_scenery_file(const std::string& name, Site where) {
  const NativeOpened opened = native_open_scenery(name, where);
  InputFile file;
  file.handle = FileHandle(opened.handle);
  file.character_device = opened.character_device;
  file.identity = opened.identity;
  file.created = opened.created;
  return file;
}

void close_input(InputFile& file) { file.handle = FileHandle(); }

bool is_one_of(const FileIdentity& file, std::span<const FileIdentity> files) {
  for (const FileIdentity& other : files) {
    if (file.same_file(other)) return true;
  }
  return false;
}

namespace {

OutputFile output_file(const NativeOpened& opened) {
  OutputFile file;
  file.handle = FileHandle(opened.handle);
  file.target = opened.handle;
  file.character_device = opened.character_device;
  file.identity = opened.identity;
  file.buffer.reserve(kOutputBufferSize);
  return file;
}

}  // namespace

std::vector<OutputFile> open_outputs(std::span<const OutputRequest> outputs,
                                     const FileIdentity& scenery, Site where) {
  std::vector<OutputFile> files;
  std::vector<FileIdentity> identities;
  std::vector<bool> disk_files;
  files.reserve(outputs.size());
  identities.reserve(outputs.size());
  if (outputs.empty()) return files;
  {
    FileHandle folder_lock = native_lock_folder(outputs.front().name);
    for (const OutputRequest& output : outputs) {
      const NativeOpened opened =
          native_open_output(output.name, output.rule, {scenery, identities}, folder_lock, where);
      files.push_back(output_file(opened));
      identities.push_back(opened.identity);
      disk_files.push_back(opened.disk_file);
    }
  }
  // Every output is the run's own: only now is any emptied.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!disk_files[i]) continue;
    if (const int err = native_empty(files[i].target); err != 0) {
      raise_error(file_error_number(FileOp::kOpen, outputs[i].rule, err), where);
    }
  }
  return files;
}

StreamsAmongOutputs standard_streams_among(std::span<const OutputRequest> outputs) {
  const FileIdentity output = native_standard_stream_identity(false);
  const FileIdentity error = native_standard_stream_identity(true);
  StreamsAmongOutputs among;
  for (const OutputRequest& request : outputs) {
    const FileIdentity file = native_disk_file_identity(request.name);
    among.output = among.output || file.same_file(output);
    among.error = among.error || file.same_file(error);
  }
  return among;
}

namespace {

OutputFile standard_stream(NativeHandle target) {
  OutputFile file;
  file.target = target;
  file.console = true;
  return file;
}

}  // namespace

OutputFile standard_output() { return standard_stream(native_standard_output()); }

OutputFile standard_error() { return standard_stream(native_standard_error()); }

OutputFile memory_output() { return OutputFile{}; }

void put(OutputFile& file, std::string_view bytes) {
  file.buffer.append(bytes);
  flush_when_full(file);
}

void flush(OutputFile& file) { write_out(file, file.target); }

void write_through(OutputFile& file, std::string_view bytes) {
  // The common case first: nothing held, and one call takes the whole.
  if (file.target != kNoHandle && file.buffer.empty() && !bytes.empty()) [[likely]] {
    int err = 0;
    const std::size_t wrote = native_write(file.target, bytes.data(), bytes.size(), err);
    if (wrote == bytes.size()) [[likely]]
      return;
    if (wrote == 0) {
      raise_if_refused(file, err);
      return;
    }
    bytes.remove_prefix(wrote);
  }
  write_through_rest(file, bytes);
}

void close_output(OutputFile& file) {
  if (file.target == kNoHandle) return;
  if (file.console) {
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
    raise_error(transfer_error_number(FileOp::kClose, err));
  }
}

}  // namespace tarnweld
