#pragma once

// Small disks for the tests of a full disk: a test program moves into a
// mount namespace of its own at the start of main (before any thread), as
// the superuser or, where the system lets users have one, in a user
// namespace of its own; a tmpfs of a few kilobytes mounted there is seen
// by the test process only and goes with it. Without either, the tests
// that need a small disk skip.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace private_mounts {

inline bool WriteText(const char* path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  file.close();
  return static_cast<bool>(file);
}

// True when this process now has mounts of its own. Call it first thing in
// main: a new user namespace needs a single thread.
inline bool Enter() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  bool entered = ::unshare(CLONE_NEWNS) == 0;
  if (!entered && errno == EPERM && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    // The same user and group inside, so files keep their owner.
    entered =
        WriteText("/proc/self/setgroups", "deny") &&
        WriteText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
        WriteText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
  }
  // Mounts made here must not reach the machine's own namespace.
  return entered && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace private_mounts

// A tmpfs of Bytes mounted on Folder (which it hides) while the object
// lives. Fill takes its last free byte; Free gives the room back.
class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& Folder, std::size_t Bytes) : Path(Folder) {
    const std::string options = "size=" + std::to_string(Bytes) + ",mode=0700";
    Mounted = ::mount("tmpfs", Folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (Mounted) ::umount2(Path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool IsMounted() const { return Mounted; }

  void Fill() const {
    const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    static const char block[4096] = {};
    for (std::size_t size = sizeof block; size > 0; size /= 2)
      while (::write(fd, block, size) == static_cast<ssize_t>(size)) {
      }
    ::close(fd);
  }
  void Free() const { std::filesystem::remove(Filler()); }

 private:
  std::filesystem::path Filler() const { return Path / "filler"; }

  std::filesystem::path Path;
  bool Mounted = false;
};
