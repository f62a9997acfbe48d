#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/file_names.h"
#include "platform/process.h"

namespace tarnweld {
namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The first entry of `directory`, in byte order, equal to `name` but for case.
// A folder that cannot be read has none; one that cannot be read for want
// of memory is a failure, not a folder without the name.
std::optional<std::string> matching_entry(const std::string& directory, std::string_view name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr && errno == ENOMEM) raise_out_of_memory();
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate(entry->d_name);
    if (!same_name_ignoring_case(candidate, name)) continue;
    if (!best || candidate < *best) best = std::string(candidate);
  }
  ::closedir(dir);
  return best;
}

}  // namespace

std::string find_case_insensitive(const std::string& path) {
  if (path.empty() || exists(path)) return path;
  std::string resolved;  // the directory reached so far, with its slash
  std::size_t start = 0;
  while (start < path.size() && path[start] == '/') ++start;
  resolved = path.substr(0, start);
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component(path.data() + start, end - start);
    std::string next = resolved;
    next.append(component);
    if (!component.empty() && component != "." && component != ".." && !exists(next)) {
      if (auto entry = matching_entry(resolved, component)) {
        next = resolved + *entry;
      } else {
        return next + path.substr(end);  // nothing further can match
      }
    }
    resolved = std::move(next);
    if (end < path.size()) resolved += '/';
    start = end + 1;
  }
  return resolved;
}

}  // namespace tarnweld
