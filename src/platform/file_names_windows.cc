#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_names.h"
#include "platform/utf16_text.h"

// Names found ignoring case on Windows. The system's own look-up ignores
// case already, but where a folder holds several names equal but for case
// (a case-sensitive folder, or a POSIX folder under Wine) it takes whichever
// it meets first in the folder's order. The rule of file_names.h is kept
// instead: each part that the system finds under another case is looked up
// in a listing of its folder, and the exact-case entry or else the first in
// byte order is named to the system.

namespace tarnweld {
namespace {

constexpr std::size_t kNoFolders = std::string::npos;

bool is_separator(char c) { return c == '\\' || c == '/'; }
bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Where the parts of `path` begin that are looked up: behind a drive ("C:",
// "C:\"), the current drive's root ("\"), a share ("\\server\share\"), or
// one of those behind "\\?\". A device's name ("\\.\") is no path through
// folders: kNoFolders.
std::size_t first_part(const std::string& path) {
  std::size_t at = 0;
  const auto skip_part = [&] {
    while (at < path.size() && !is_separator(path[at])) ++at;
    if (at < path.size()) ++at;
  };
  const auto skip_drive = [&] {
    if (path.size() >= at + 2 && path[at + 1] == ':' && is_drive_letter(path[at])) at += 2;
    if (at < path.size() && is_separator(path[at])) ++at;
  };
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    const bool prefixed = path.size() >= 4 && is_separator(path[3]);
    if (prefixed && path[2] == '.') return kNoFolders;
    if (prefixed && path[2] == '?') {
      at = 4;
      if (path.size() >= 8 && same_name_ignoring_case(path.substr(4, 3), "UNC") &&
          is_separator(path[7])) {
        at = 8;
        skip_part();  // the server
        skip_part();  // the share
      } else {
        skip_drive();
      }
      return at;
    }
    at = 2;
    skip_part();
    skip_part();
    return at;
  }
  skip_drive();
  return at;
}

std::string utf8_name(const WIN32_FIND_DATAW& found) {
  return utf8_from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(found.cFileName),
                                             std::wcslen(found.cFileName)));
}

// Lists `folder` (empty, or ending in a separator or a drive's colon): the
// entry that is `part` exactly, else the first in byte order of those equal
// to it but for the case of a to z; nothing when none is.
std::optional<std::string> listed_entry(const std::string& folder, std::string_view part) {
  const std::optional<std::u16string> pattern = utf16_from_utf8(folder + "*");
  if (!pattern) return std::nullopt;
  WIN32_FIND_DATAW found{};
  const HANDLE listing =
      ::FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern->c_str()), FindExInfoBasic,
                         &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (listing == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> best;
  do {
    std::string name = utf8_name(found);
    if (name == part) {
      best = std::move(name);
      break;
    }
    if (same_name_ignoring_case(name, part) && (!best || name < *best)) best = std::move(name);
  } while (::FindNextFileW(listing, &found));
  ::FindClose(listing);
  return best;
}

// The name to give the system for `part` in `folder`; nothing when the
// system finds no entry for it.
std::optional<std::string> entry_for(const std::string& folder, std::string_view part) {
  const std::optional<std::u16string> name = utf16_from_utf8(folder + std::string(part));
  if (!name) return std::nullopt;
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      ::FindFirstFileExW(reinterpret_cast<const wchar_t*>(name->c_str()), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  ::FindClose(search);
  if (utf8_name(found) == part) return std::string(part);
  // Found under another case: it may have been one of several. A name the
  // system matched by its own wider rules (a short name, other letters'
  // case) stays as formed, for the system to find again.
  return listed_entry(folder, part).value_or(std::string(part));
}

}  // namespace

std::string find_case_insensitive(const std::string& path) {
  const std::size_t start = first_part(path);
  if (start == kNoFolders) return path;
  std::string resolved = path.substr(0, start);
  std::size_t at = start;
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view part(path.data() + at, end - at);
    if (part.empty() || part == "." || part == "..") {
      resolved.append(part);
    } else if (const std::optional<std::string> entry = entry_for(resolved, part)) {
      resolved += *entry;
    } else {
      return resolved + path.substr(at);  // nothing further can match
    }
    if (end < path.size()) resolved += path[end];
    at = end + 1;
  }
  return resolved;
}

}  // namespace tarnweld
