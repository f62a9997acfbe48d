#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "errors/run_error.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/native_files.h"
#include "platform/standard_streams.h"

// The file service on POSIX systems.

namespace tarnweld {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

// One row of the refusal table: an errno value and the run-time error it
// becomes for an operation on a file opened by one of `rules`. A row for
// fewer rules comes before the general one for the same errno and wins.
// Refusals not in the table are numbered by file_error_number.
struct ErrnoRow {
  FileOp op;
  int err;
  int number;
  RowRules rules = RowRules::kAll;
};

constexpr std::array kErrnoTable{
    // Opening.
    ErrnoRow{FileOp::kOpen, ENOENT, kPathNotFound},   // a directory is missing
    ErrnoRow{FileOp::kOpen, ENOTDIR, kPathNotFound},  // a file stands for one
    ErrnoRow{FileOp::kOpen, EISDIR, kPathFileAccessError},
    ErrnoRow{FileOp::kOpen, EACCES, kPathFileAccessError},
    ErrnoRow{FileOp::kOpen, EPERM, kPathFileAccessError},
    ErrnoRow{FileOp::kOpen, ETXTBSY, kPermissionDenied},  // in use: sharing
    ErrnoRow{FileOp::kOpen, EROFS, kPermissionDenied, RowRules::kWriting},
    ErrnoRow{FileOp::kOpen, EROFS, kPathFileAccessError},  // cannot create
    ErrnoRow{FileOp::kOpen, ENOSPC, kTooManyFiles},        // no room for the entry
    ErrnoRow{FileOp::kOpen, EDQUOT, kTooManyFiles},
    ErrnoRow{FileOp::kOpen, ENAMETOOLONG, kBadFileName},
    ErrnoRow{FileOp::kOpen, EILSEQ, kBadFileName},
    ErrnoRow{FileOp::kOpen, EINVAL, kBadFileName},
    ErrnoRow{FileOp::kOpen, EMFILE, kTooManyFiles, RowRules::kWriteEmptying},
    ErrnoRow{FileOp::kOpen, ENFILE, kTooManyFiles, RowRules::kWriteEmptying},
    ErrnoRow{FileOp::kOpen, ENOMEM, kOutOfMemory},
    ErrnoRow{FileOp::kOpen, EIO, kDeviceIoError},
    // Reading.
    ErrnoRow{FileOp::kRead, EIO, kDeviceIoError},
    // Writing: a short write or a full disk; a file-size limit counts as one.
    ErrnoRow{FileOp::kWrite, ENOSPC, kDiskFull},
    ErrnoRow{FileOp::kWrite, EDQUOT, kDiskFull},
    ErrnoRow{FileOp::kWrite, EFBIG, kDiskFull},
    ErrnoRow{FileOp::kWrite, EIO, kDeviceIoError},
    // Closing: some file systems report a failed write only here.
    ErrnoRow{FileOp::kClose, ENOSPC, kDiskFull},
    ErrnoRow{FileOp::kClose, EDQUOT, kDiskFull},
    ErrnoRow{FileOp::kClose, EIO, kDeviceIoError},
};

[[noreturn]] void raise_open_error(OpenRule rule, int err, const Site& where) {
  raise_error(file_error_number(FileOp::kOpen, rule, err), where);
}

[[noreturn]] void raise_transfer_error(FileOp op, int err, Site where = Site::current()) {
  raise_error(transfer_error_number(op, err), where);
}

int descriptor(NativeHandle handle) { return static_cast<int>(handle); }

}  // namespace

std::optional<int> native_error_number(FileOp op, OpenRule rule, int err) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.op == op && row.err == err && row_applies(row.rules, rule)) return row.number;
  }
  return std::nullopt;
}

namespace {

FileIdentity identity_of(const struct stat& info) {
  return FileIdentity{.volume = static_cast<std::uint64_t>(info.st_dev),
                      .index = static_cast<std::uint64_t>(info.st_ino),
                      .known = true};
}

// Opens `path` with `flags`, again when a signal interrupts the opening.
int open_retrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Clears O_NONBLOCK, the one status flag the files are opened with: the
// flags are known, so they are set in one call, with none to read them
// first (a system call less at each opening).
bool clear_status_flags(int fd) { return ::fcntl(fd, F_SETFL, 0) == 0; }

// The scenery file is opened without waiting, so that a FIFO (which waits
// for a writer) or a device cannot hold the run up, and then refused unless
// it can be read at byte offsets: a FIFO or a socket never can. A socket
// cannot be opened at all (ENXIO), which is a refusal of the open too. A
// regular file is read as usual afterwards; a device keeps the flag, so that
// none of its transfers waits either: it fails at once, as a device does.
//
// A missing file is created by a second opening that makes it or fails, so
// that the run knows it made the file; a name that came meanwhile, or a
// link to no file, fails that one and is opened as any other, the link's
// file created then as before.
NativeOpened open_scenery(const std::string& path, const Site& where) {
  bool created = false;
  int fd = open_retrying(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) {
    fd = open_retrying(path, O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = open_retrying(path, O_RDONLY | O_CREAT | O_NONBLOCK);
  }
  if (fd < 0) raise_open_error(OpenRule::kReadCreating, errno, where);
  FileHandle owner(fd);  // closes it on the way up
  struct stat info {};
  if (::fstat(fd, &info) != 0) raise_open_error(OpenRule::kReadCreating, errno, where);
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) raise_error(kPathFileAccessError, where);
  if (S_ISDIR(info.st_mode)) raise_open_error(OpenRule::kReadCreating, EISDIR, where);
  if (S_ISREG(info.st_mode) && !clear_status_flags(fd)) {
    raise_open_error(OpenRule::kReadCreating, errno, where);
  }
  owner.native = kNoHandle;
  return {fd, identity_of(info), S_ISCHR(info.st_mode), created};
}

// The folder a name is in: all before its last slash, "/" for a name in
// the root, "." for a name without a slash.
std::string folder_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// The lock on a folder is tried again every few milliseconds, up to
// kFolderLockWaitMillis in all.
constexpr int kFolderLockRetryMillis = 5;

// Whether a flock of `fd` by `operation` (with LOCK_NB) was had; errno
// tells why not.
bool lock_now(int fd, int operation) {
  int locked;
  do {
    locked = ::flock(fd, operation | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked == 0;
}

// Says on the standard error that the outputs' folder stayed locked.
void tell_folder_lock_given_up(const std::string& folder) {
  const std::string line = "tarnweld: the folder '" +
                           standard_name_text(StandardStream::kError, folder) +
                           "' stays locked by another program; its outputs are written without "
                           "the folder's lock\n";
  (void)write_standard_text(StandardStream::kError, line);
}

// Opens an output for writing, creating it when it is missing, without
// waiting while the folder is locked. Two refusals are tried again once the
// lock is given up: a FIFO that has no reader yet (ENXIO), which is then
// waited for (the FIFO exists, so there is no creation left to guard), and
// no free descriptor (EMFILE, ENFILE), where the lock's own may be the one
// the output needs: a run at its limit of descriptors opens its outputs as
// it would without the lock. The descriptor may have O_NONBLOCK set.
int open_for_writing(const std::string& path, FileHandle& lock) {
  const int fd = open_retrying(path, O_WRONLY | O_CREAT | O_NONBLOCK);
  if (fd >= 0 || (errno != ENXIO && errno != EMFILE && errno != ENFILE)) return fd;
  lock = FileHandle();
  return open_retrying(path, O_WRONLY | O_CREAT);
}

}  // namespace

// An exclusive lock on the outputs' folder, held while they are found and
// created. Two runs on names that differ only in case look for an existing
// file of either name and create one when there is none: under the lock, the
// second run's look-up finds the file the first created, and the lock each
// holds on its outputs orders them from there. Where the folder cannot be
// opened for reading, or its file system keeps no locks on folders (flock
// refused), there is no lock, and the look-ups and the creations go on
// without it. A lock that stays held beyond the wait is not another run's
// (a run holds it for milliseconds) but a program's that holds it for long,
// such as a parent's `flock .`, which would hold the run for ever.
FileHandle native_lock_folder(const std::string& name) {
  // The folder itself is found as the name's look-up finds it.
  const std::string folder = find_case_insensitive(folder_of(name));
  FileHandle lock(open_retrying(folder, O_RDONLY | O_DIRECTORY));
  if (lock.native == kNoHandle) return lock;
  const int fd = descriptor(lock.native);
  for (int waited = 0; !lock_now(fd, LOCK_EX); waited += kFolderLockRetryMillis) {
    if (errno != EWOULDBLOCK) return FileHandle();
    if (waited >= kFolderLockWaitMillis) {
      tell_folder_lock_given_up(folder);
      return FileHandle();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kFolderLockRetryMillis));
  }
  return lock;
}

// An output is opened without emptying it: it is the run's own only when it
// is not the scenery file under another name (which is only ever read), and
// not a file that another run holds, and it is emptied (native_empty) only
// once every output of the run is known to be its own. Each run holds an
// exclusive lock on its outputs until it closes them; asked for without
// waiting, a lock held elsewhere is a lock violation at once. Only a regular
// file has contents to keep or empty: a FIFO or a device (a reader's pipe,
// the null device) is written as a stream and shared by every writer, so it
// is neither locked nor emptied. A file system that keeps no locks cannot
// tell of another run; its files are used as they always were.
NativeOpened native_open_output(const std::string& name, OpenRule rule, const KeptOff& kept_off,
                                FileHandle& folder_lock, const Site& where) {
  raise_if_bad_name(name, where);
  const int fd = open_for_writing(find_case_insensitive(name), folder_lock);
  if (fd < 0) raise_open_error(rule, errno, where);
  FileHandle owner(fd);  // closes it on the way up
  // Writes wait as usual, on a FIFO for its reader.
  if (!clear_status_flags(fd)) raise_open_error(rule, errno, where);
  struct stat info {};
  if (::fstat(fd, &info) != 0) raise_open_error(rule, errno, where);
  const FileIdentity identity = identity_of(info);
  if (kept_off.scenery.same_file(identity)) raise_error(kPathFileAccessError, where);
  if (S_ISREG(info.st_mode)) {
    // The run's own earlier output under another name: refused as in use,
    // also on a file system that keeps no locks.
    if (is_one_of(identity, kept_off.earlier_outputs)) {
      raise_error(kPermissionDenied, where);
    }
    if (!lock_now(fd, LOCK_EX) && errno == EWOULDBLOCK) raise_error(kPermissionDenied, where);
  }
  owner.native = kNoHandle;
  return {fd, identity, S_ISCHR(info.st_mode), false, S_ISREG(info.st_mode)};
}

int native_empty(NativeHandle handle) {
  int emptied;
  do {
    emptied = ::ftruncate(descriptor(handle), 0);
  } while (emptied != 0 && errno == EINTR);
  return emptied == 0 ? 0 : errno;
}

NativeOpened native_open_scenery(const std::string& name, const Site& where) {
  raise_if_bad_name(name, where);
  return open_scenery(find_case_insensitive(name), where);
}

FileIdentity native_disk_file_identity(const std::string& name) {
  struct stat info {};
  if (::stat(find_case_insensitive(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return FileIdentity{};
  }
  return identity_of(info);
}

FileIdentity native_standard_stream_identity(bool error) {
  struct stat info {};
  if (::fstat(error ? STDERR_FILENO : STDOUT_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) {
    return FileIdentity{};
  }
  return identity_of(info);
}

namespace {

// What follows a write that took nothing: a call cut short by a signal is
// made again; a standard stream that a parent left non-blocking, its reader
// behind, waits for room, as a blocking write would (the wait ends with
// room, the reader's close or an error, which the next write tells apart);
// anything else is the refusal, in `err`.
[[gnu::noinline]] std::size_t write_after_nothing(int fd, const char* data, std::size_t size,
                                                  ssize_t wrote, int& err) {
  for (;;) {
    if (wrote > 0) return static_cast<std::size_t>(wrote);
    if (wrote < 0 && errno == EINTR) {
      wrote = ::write(fd, data, size);
      continue;
    }
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd poll_fd{fd, POLLOUT, 0};
      int polled;
      do {
        polled = ::poll(&poll_fd, 1, -1);
      } while (polled < 0 && errno == EINTR);
      if (polled < 0) {
        err = errno;
        return 0;
      }
      wrote = ::write(fd, data, size);
      continue;
    }
    err = wrote < 0 ? errno : ENOSPC;
    return 0;
  }
}

}  // namespace

std::size_t native_write(NativeHandle handle, const char* data, std::size_t size, int& err) {
  // One call takes the bytes, as nearly always.
  const int fd = descriptor(handle);
  const ssize_t wrote = ::write(fd, data, size);
  if (wrote > 0) [[likely]]
    return static_cast<std::size_t>(wrote);
  return write_after_nothing(fd, data, size, wrote, err);
}

int native_close(NativeHandle handle) {
  return ::close(descriptor(handle)) != 0 && errno != EINTR ? errno : 0;
}

NativeHandle native_standard_output() { return STDOUT_FILENO; }

NativeHandle native_standard_error() { return STDERR_FILENO; }

std::uint64_t file_length(const InputFile& file) {
  struct stat info {};
  if (::fstat(descriptor(file.handle.native), &info) != 0) {
    raise_transfer_error(FileOp::kRead, errno);
  }
  return static_cast<std::uint64_t>(info.st_size);
}

void read_at(const InputFile& file, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(descriptor(file.handle.native), out.data() + done,
                                out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      if (file.character_device) raise_error(kDeviceIoError);
      raise_transfer_error(FileOp::kRead, errno);
    }
    if (got == 0) break;  // the end of the file
    done += static_cast<std::size_t>(got);
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), std::uint8_t{0});
}

}  // namespace tarnweld
