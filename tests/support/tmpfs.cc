#include "support/tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tarnweld::support {

Tmpfs::Tmpfs(std::filesystem::path where, const std::string& options) : where_(std::move(where)) {
  if (::mount("tmpfs", where_.c_str(), "tmpfs", MS_NOSUID, options.c_str()) != 0) {
    refusal_ = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) +
               "): needs the right to mount, as root";
  }
}

Tmpfs::~Tmpfs() {
  if (refusal_.empty() && ::umount2(where_.c_str(), 0) != 0) {
    (void)::umount2(where_.c_str(), MNT_DETACH);
  }
}

bool Tmpfs::write_protect() const {
  return ::mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID, nullptr) ==
         0;
}

void Tmpfs::fill(const std::filesystem::path& name) const {
  const int fd = ::open((where_ / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

std::uint64_t Tmpfs::free_bytes() const {
  struct statvfs info {};
  if (::statvfs(where_.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

bool opens_no_devices(const std::filesystem::path& folder) {
  struct statvfs info {};
  return ::statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_NODEV) != 0;
}

}  // namespace tarnweld::support
