// A memory file system mounted over a folder while it lives, for a test
// that needs a file system of its own: a small disk that fills up, one made
// read-only, one that lists its names in the order they were made, one that
// opens device nodes where the test folder's own is mounted without them.
// Mounting needs the right to (root); where it is refused, `refusal` says
// why, for the test to skip with.
//
//   Tmpfs disk(dir(), "size=64k");
//   if (!disk.refusal().empty()) GTEST_SKIP() << disk.refusal();
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarnweld::support {

class Tmpfs {
 public:
  // Mounts with `options` ("size=64k", "nr_inodes=3"), allowing device
  // nodes and refusing set-user-ID programs.
  Tmpfs(std::filesystem::path where, const std::string& options);
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
  ~Tmpfs();

  // Why the system refused the mount; empty when it is mounted.
  [[nodiscard]] const std::string& refusal() const { return refusal_; }

  // Makes the mounted file system read-only.
  [[nodiscard]] bool write_protect() const;

  // Fills the room left with a file of `name`.
  void fill(const std::filesystem::path& name) const;

  // The room left, in bytes.
  [[nodiscard]] std::uint64_t free_bytes() const;

 private:
  std::filesystem::path where_;
  std::string refusal_;
};

// Whether the file system holding `folder` is mounted without device nodes
// (nodev, as a tmpfs /tmp often is): a node made there cannot be opened.
[[nodiscard]] bool opens_no_devices(const std::filesystem::path& folder);

}  // namespace tarnweld::support
