#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/run_error.h"
#include "platform/console.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/native_files.h"
#include "platform/utf16_text.h"
#include "text/utf8_text.h"

// The file service on Windows, through the Windows file API. Names are
// case-insensitive there by nature. Inside the run names are UTF-8; the
// system is handed them in UTF-16, its own form, so a name reaches the file
// of its characters whatever the ANSI code page.

namespace tarnweld {
namespace {

// One row of the refusal table: a GetLastError value and the run-time error
// it becomes for an operation on a file opened by one of `rules`; a row for
// fewer rules comes before the general one for the same error and wins.
// Hardware errors give their own numbers for every operation; refusals in
// neither table are numbered by file_error_number.
struct ErrorRow {
  FileOp op;
  DWORD err;
  int number;
  RowRules rules = RowRules::kAll;
};

constexpr std::array kErrorTable{
    ErrorRow{FileOp::kOpen, ERROR_PATH_NOT_FOUND, kPathNotFound},
    ErrorRow{FileOp::kOpen, ERROR_INVALID_DRIVE, kPathNotFound},
    ErrorRow{FileOp::kOpen, ERROR_ACCESS_DENIED, kPathFileAccessError},
    ErrorRow{FileOp::kOpen, ERROR_SHARING_VIOLATION, kPermissionDenied},
    ErrorRow{FileOp::kOpen, ERROR_LOCK_VIOLATION, kPermissionDenied},
    ErrorRow{FileOp::kOpen, ERROR_CANNOT_MAKE, kTooManyFiles},  // no room for the entry
    // A full disk at an opening leaves no room for a new file (an existing
    // one opens without any): 67, as a file system with no free entry.
    ErrorRow{FileOp::kOpen, ERROR_DISK_FULL, kTooManyFiles},
    ErrorRow{FileOp::kOpen, ERROR_HANDLE_DISK_FULL, kTooManyFiles},
    ErrorRow{FileOp::kOpen, ERROR_INVALID_NAME, kBadFileName},
    ErrorRow{FileOp::kOpen, ERROR_BAD_PATHNAME, kBadFileName},
    ErrorRow{FileOp::kOpen, ERROR_FILENAME_EXCED_RANGE, kBadFileName},
    ErrorRow{FileOp::kOpen, ERROR_TOO_MANY_OPEN_FILES, kTooManyFiles, RowRules::kWriteEmptying},
    ErrorRow{FileOp::kOpen, ERROR_NOT_ENOUGH_MEMORY, kOutOfMemory},
    ErrorRow{FileOp::kOpen, ERROR_OUTOFMEMORY, kOutOfMemory},
    ErrorRow{FileOp::kRead, ERROR_SHARING_VIOLATION, kPermissionDenied},
    ErrorRow{FileOp::kRead, ERROR_LOCK_VIOLATION, kPermissionDenied},
    ErrorRow{FileOp::kWrite, ERROR_DISK_FULL, kDiskFull},
    ErrorRow{FileOp::kWrite, ERROR_HANDLE_DISK_FULL, kDiskFull},
    ErrorRow{FileOp::kWrite, ERROR_SHARING_VIOLATION, kPermissionDenied},
    ErrorRow{FileOp::kWrite, ERROR_LOCK_VIOLATION, kPermissionDenied},
    ErrorRow{FileOp::kClose, ERROR_DISK_FULL, kDiskFull},
    ErrorRow{FileOp::kClose, ERROR_HANDLE_DISK_FULL, kDiskFull},
};

// Hardware errors, whatever the operation.
struct HardwareRow {
  DWORD err;
  int number;
};
constexpr std::array kHardwareTable{
    HardwareRow{ERROR_WRITE_PROTECT, kPermissionDenied},
    HardwareRow{ERROR_BAD_UNIT, kDeviceUnavailable},  // a unit the driver does not have
    HardwareRow{ERROR_NOT_READY, kDiskNotReady},
    HardwareRow{ERROR_WRONG_DISK, kDiskMediaError},  // media the drive cannot read
    HardwareRow{ERROR_NOT_DOS_DISK, kDiskMediaError},
    HardwareRow{ERROR_WRITE_FAULT, kDeviceFault},
    HardwareRow{ERROR_OUT_OF_PAPER, kOutOfPaper},
    HardwareRow{ERROR_READ_FAULT, kDeviceIoError},
    HardwareRow{ERROR_GEN_FAILURE, kDeviceIoError},
    HardwareRow{ERROR_CRC, kDeviceIoError},
    HardwareRow{ERROR_SECTOR_NOT_FOUND, kDeviceIoError},
    HardwareRow{ERROR_SEEK, kDeviceIoError},
    HardwareRow{ERROR_IO_DEVICE, kDeviceIoError},
};

HANDLE as_handle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
NativeHandle as_native(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

[[noreturn]] void raise_open_error(OpenRule rule, DWORD err, const Site& where) {
  raise_error(file_error_number(FileOp::kOpen, rule, static_cast<int>(err)), where);
}

[[noreturn]] void raise_transfer_error(FileOp op, DWORD err, Site where = Site::current()) {
  raise_error(transfer_error_number(op, static_cast<int>(err)), where);
}

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The prefixes of Windows's own name forms: `\\?\` hands the rest to the
// file system as it stands (no `/` taken for `\`, no `.` or `..` resolved,
// no length limit), `\\.\` names a device or a file through the device
// namespace (`\\.\pipe\x`, `\\.\D:\x`). Either may name a drive behind it.
constexpr std::string_view kVerbatimPrefix = "\\\\?\\";
constexpr std::string_view kDevicePrefix = "\\\\.\\";

// The length of the prefix `name` begins with, 0 when none.
std::size_t prefix_length(std::string_view name) {
  return name.starts_with(kVerbatimPrefix) || name.starts_with(kDevicePrefix)
             ? kVerbatimPrefix.size()
             : 0;
}

// Raises 64, "Bad file name", for a name Windows gives no file: one with a
// colon anywhere but behind a drive letter at its start, or behind its
// prefix (a colon would name a stream of a file), or with a wildcard beyond
// the prefix's question mark; and 76, "Path not found", for a drive letter
// no drive has. Windows refuses these itself; Wine, whose files are POSIX
// files, would make a file of such a name, or report a missing drive as a
// missing file.
void raise_if_bad_windows_name(const std::string& full_name, const Site& where) {
  const std::string_view name = std::string_view(full_name).substr(prefix_length(full_name));
  const bool drive = name.size() >= 2 && name[1] == ':' && is_drive_letter(name[0]);
  const std::size_t colon = name.find(':', drive ? 2 : 0);
  if (colon != std::string::npos || name.find_first_of("?*") != std::string::npos) {
    raise_error(kBadFileName, where);
  }
  if (drive) {
    const wchar_t root[] = {static_cast<wchar_t>(name[0]), L':', L'\\', L'\0'};
    if (::GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) raise_error(kPathNotFound, where);
  }
}

// A `\\?\` name as Windows would have made it of the same name without the
// prefix: `/` is a separator, and `.` and `..` parts are resolved (`..` at
// the root stays there), since the system takes the rest as it stands.
// Other names are left to the system. Example: "\\?\D:\sc/x\..\KSEA.sc1"
// gives "\\?\D:\sc\KSEA.sc1".
std::string resolved_verbatim_name(const std::string& name) {
  if (!name.starts_with(kVerbatimPrefix)) return name;
  std::string_view rest = std::string_view(name).substr(kVerbatimPrefix.size());
  std::vector<std::string_view> parts;
  std::size_t fixed = 0;  // the parts `..` cannot remove: the drive, or UNC's server and share
  bool first = true;
  while (true) {
    const std::size_t end = std::min(rest.find_first_of("\\/"), rest.size());
    const std::string_view part = rest.substr(0, end);
    if (first) {
      fixed = part == "UNC" ? 3 : 1;
      parts.push_back(part);
    } else if (part == "..") {
      if (parts.size() > fixed) parts.pop_back();
    } else if (part != "." && !(part.empty() && end < rest.size())) {
      parts.push_back(part);
    }
    first = false;
    if (end == rest.size()) break;
    rest.remove_prefix(end + 1);
  }
  std::string resolved(kVerbatimPrefix);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) resolved += '\\';
    resolved += parts[i];
  }
  return resolved;
}

// The longest part of a name, in bytes of its UTF-8, that the run takes: what
// Linux file systems take. Windows counts a part in UTF-16 units and refuses
// a longer one with codes that also mean other refusals; the limit is
// checked here so that both systems refuse the same names, with 64.
constexpr std::size_t kLongestNamePart = 255;

// Raises 64, "Bad file name", for a name with a part (between separators)
// longer than kLongestNamePart bytes.
void raise_if_name_part_too_long(std::string_view name, const Site& where) {
  while (!name.empty()) {
    const std::size_t end = std::min(name.find_first_of("\\/"), name.size());
    if (end > kLongestNamePart) raise_error(kBadFileName, where);
    name.remove_prefix(std::min(end + 1, name.size()));
  }
}

// The name in UTF-16, as the system takes it. A name whose bytes are not
// UTF-8 (an unpaired surrogate from the command line or the keyboard, a
// redirected reply in another character set) names no file: 64.
std::wstring wide_name(const std::string& name, const Site& where) {
  const std::optional<std::u16string> units = utf16_from_utf8(name);
  if (!units) raise_error(kBadFileName, where);
  return std::wstring(units->begin(), units->end());
}

// The longest full name the system takes without the `\\?\` prefix (MAX_PATH
// with its closing zero), unless the executable's manifest declares
// long-path awareness and the system's long-path setting is on.
constexpr std::size_t kLongestPlainName = MAX_PATH - 1;

// The name as the system opens it: a name whose full form is longer than
// kLongestPlainName is handed over as that full form in the `\\?\` form
// (`\\?\UNC\` for a share), which the system takes at any length, so that a
// scenery deep in folders can be named wherever the system's setting is off.
// The full form is the system's own, with `/`, `.` and `..` resolved as for
// a short name; a long name in the `\\.\` form gets the `\\?\` prefix in
// place of its own, which names the same there. A `\\?\` name is left as it
// is.
std::wstring system_name(const std::string& name, const Site& where) {
  std::wstring wide = wide_name(name, where);
  if (name.starts_with(kVerbatimPrefix)) return wide;
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  if (full.size() <= kLongestPlainName) return wide;
  if (full.starts_with(L"\\\\?\\")) return full;
  if (full.starts_with(L"\\\\.\\")) return L"\\\\?\\" + full.substr(kDevicePrefix.size());
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // a share
  return L"\\\\?\\" + full;
}

// Whether `handle` is the console's screen: the standard output or error,
// when it is a console. What the run writes there is text, and it reaches
// the console as characters, whatever the console's code page.
bool is_console_screen(HANDLE handle) {
  if (handle != ::GetStdHandle(STD_OUTPUT_HANDLE) && handle != ::GetStdHandle(STD_ERROR_HANDLE)) {
    return false;
  }
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// The characters of text for the console: UTF-8 as its characters; a byte
// that begins no character as its code page 437 glyph, as a name's bytes
// that are no UTF-8 show on a POSIX terminal.
std::wstring console_characters(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  while (!text.empty()) {
    Utf8Character c = first_utf8_character(text);
    if (c.length == 0) {
      c = {first_utf8_character(cp437_glyphs(text.substr(0, 1))).code, 1};
    }
    append_utf16(units, c.code);
    text.remove_prefix(c.length);
  }
  return std::wstring(units.begin(), units.end());
}

// Writes text to the console's screen as characters; gives the count of
// bytes written (all of them), or 0 and the system's error in `err`.
std::size_t write_console(HANDLE handle, std::string_view text, int& err) {
  const std::wstring characters = console_characters(text);
  std::size_t done = 0;
  while (done < characters.size()) {
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(characters.size() - done, 8192));
    DWORD wrote = 0;
    if (!::WriteConsoleW(handle, characters.data() + done, asked, &wrote, nullptr) || wrote == 0) {
      err = static_cast<int>(::GetLastError());
      if (err == 0) err = ERROR_WRITE_FAULT;
      return 0;
    }
    done += wrote;
  }
  return text.size();
}

// Whether a character device is the null device, which reads as an empty
// file. The device's type is asked of the system, whatever name reached it.
bool is_null_device(HANDLE handle) {
  struct DeviceInformation {
    ULONG device_type;
    ULONG characteristics;
  };
  struct StatusBlock {
    LONG_PTR status;
    ULONG_PTR information;
  };
  using QueryVolume = LONG(WINAPI*)(HANDLE, StatusBlock*, void*, ULONG, int);
  constexpr int kFileFsDeviceInformation = 4;
  constexpr ULONG kFileDeviceNull = 0x15;
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return false;
  const FARPROC found = ::GetProcAddress(ntdll, "NtQueryVolumeInformationFile");
  if (found == nullptr) return false;
  const auto query = reinterpret_cast<QueryVolume>(reinterpret_cast<void (*)()>(found));
  StatusBlock status{};
  DeviceInformation device{};
  return query(handle, &status, &device, sizeof device, kFileFsDeviceInformation) >= 0 &&
         device.device_type == kFileDeviceNull;
}

}  // namespace

std::optional<int> native_error_number(FileOp op, OpenRule rule, int err) {
  const auto code = static_cast<DWORD>(err);
  for (const HardwareRow& row : kHardwareTable) {
    if (row.err == code) return row.number;
  }
  for (const ErrorRow& row : kErrorTable) {
    if (row.op == op && row.err == code && row_applies(row.rules, rule)) return row.number;
  }
  return std::nullopt;
}

namespace {

// Which file an open file is.
FileIdentity identity_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return FileIdentity{};
  return FileIdentity{
      .volume = info.dwVolumeSerialNumber,
      .index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
      .known = true};
}

}  // namespace

NativeOpened native_open_scenery(const std::string& given_name, const Site& where) {
  raise_if_bad_name(given_name, where);
  raise_if_bad_windows_name(given_name, where);
  raise_if_name_part_too_long(given_name, where);
  const std::string name = find_case_insensitive(resolved_verbatim_name(given_name));
  // The scenery file is only read; others may read and write it meanwhile.
  const HANDLE handle = ::CreateFileW(system_name(name, where).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    raise_open_error(OpenRule::kReadCreating, ::GetLastError(), where);
  }
  // OPEN_ALWAYS says ERROR_ALREADY_EXISTS of a file that was there.
  const bool made = ::GetLastError() != ERROR_ALREADY_EXISTS;
  FileHandle owner(as_native(handle));  // closed on the way out of a refusal
  const DWORD type = ::GetFileType(handle);
  // A pipe as the scenery (`\\.\pipe\x`, a FIFO under Wine) has no bytes
  // at positions, and a read could wait on it for ever: 75 at once, as a
  // FIFO is refused on Linux.
  if (type == FILE_TYPE_PIPE) raise_error(kPathFileAccessError, where);
  owner.native = kNoHandle;
  return {as_native(handle), identity_of(handle), type == FILE_TYPE_CHAR,
          made && type == FILE_TYPE_DISK};
}

// Windows keeps no lock on a folder: its sharing modes order two runs at
// their outputs, and its names are case-blind by nature.
FileHandle native_lock_folder(const std::string&) { return FileHandle(); }

NativeOpened native_open_output(const std::string& given_name, OpenRule rule,
                                const KeptOff& kept_off, FileHandle&, const Site& where) {
  raise_if_bad_name(given_name, where);
  raise_if_bad_windows_name(given_name, where);
  raise_if_name_part_too_long(given_name, where);
  const std::string name = find_case_insensitive(resolved_verbatim_name(given_name));
  // Others may read an output while it is written. Sharing reads alone, an
  // output's opening is refused (a sharing violation) while another program
  // has the file open for writing, whether or not that one shares writes,
  // and another's opening for writing fails while the run writes it. An
  // output is opened without emptying it, so that a file that is the
  // scenery itself, or one another program writes, is refused before
  // anything of it changes; it is emptied (native_empty) only once every
  // output of the run is accepted.
  const HANDLE handle =
      ::CreateFileW(system_name(name, where).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    raise_open_error(rule, ::GetLastError(), where);
  }
  FileHandle owner(as_native(handle));  // closed on the way out of a refusal
  const DWORD type = ::GetFileType(handle);
  const NativeOpened opened{owner.native, identity_of(handle), type == FILE_TYPE_CHAR, false,
                            type == FILE_TYPE_DISK};
  if (kept_off.scenery.same_file(opened.identity)) raise_error(kPathFileAccessError, where);
  // The run's own earlier output under another name (its sharing mode
  // refuses that already; this holds wherever sharing is not kept).
  if (opened.disk_file && is_one_of(opened.identity, kept_off.earlier_outputs)) {
    raise_error(kPermissionDenied, where);
  }
  owner.native = kNoHandle;
  return opened;
}

int native_empty(NativeHandle handle) {
  return ::SetEndOfFile(as_handle(handle)) ? 0 : static_cast<int>(::GetLastError());
}

FileIdentity native_disk_file_identity(const std::string& name) {
  const std::optional<std::u16string> units = utf16_from_utf8(name);
  if (!units) return FileIdentity{};
  const std::wstring wide(units->begin(), units->end());
  // No right asked for and every sharing allowed: the look changes nothing
  // and is refused by no holder.
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FileIdentity{};
  const FileIdentity identity =
      ::GetFileType(handle) == FILE_TYPE_DISK ? identity_of(handle) : FileIdentity{};
  ::CloseHandle(handle);
  return identity;
}

FileIdentity native_standard_stream_identity(bool error) {
  const HANDLE handle = ::GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FileIdentity{};
  return ::GetFileType(handle) == FILE_TYPE_DISK ? identity_of(handle) : FileIdentity{};
}

std::size_t native_write(NativeHandle handle, const char* data, std::size_t size, int& err) {
  if (is_console_screen(as_handle(handle))) {
    return write_console(as_handle(handle), std::string_view(data, size), err);
  }
  const auto asked = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  DWORD wrote = 0;
  if (!::WriteFile(as_handle(handle), data, asked, &wrote, nullptr)) {
    err = static_cast<int>(::GetLastError());
    return 0;
  }
  if (wrote == 0) err = ERROR_DISK_FULL;
  return wrote;
}

int native_close(NativeHandle handle) {
  return ::CloseHandle(as_handle(handle)) ? 0 : static_cast<int>(::GetLastError());
}

NativeHandle native_standard_output() { return as_native(::GetStdHandle(STD_OUTPUT_HANDLE)); }

NativeHandle native_standard_error() { return as_native(::GetStdHandle(STD_ERROR_HANDLE)); }

std::uint64_t file_length(const InputFile& file) {
  if (file.character_device) return 0;  // a device has no length
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(as_handle(file.handle.native), &size)) {
    raise_transfer_error(FileOp::kRead, ::GetLastError());
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

void read_at(const InputFile& file, std::uint64_t offset, std::span<std::uint8_t> out) {
  if (file.character_device) {
    // A device other than the null device (a serial port, a printer, the
    // console) gives no bytes at offsets, and a read could wait on it for
    // ever: it fails at once. The null device reads as an empty file.
    if (!is_null_device(as_handle(file.handle.native))) raise_error(kDeviceIoError);
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    return;
  }
  std::size_t done = 0;
  while (done < out.size()) {
    OVERLAPPED at{};
    const std::uint64_t position = offset + done;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD got = 0;
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1U << 30));
    if (!::ReadFile(as_handle(file.handle.native), out.data() + done, asked, &got, &at)) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_HANDLE_EOF) break;  // the end of the file
      if (file.character_device) raise_error(kDeviceIoError);
      raise_transfer_error(FileOp::kRead, err);
    }
    if (got == 0) break;
    done += got;
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), std::uint8_t{0});
}

}  // namespace tarnweld
