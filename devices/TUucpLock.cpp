#include "devices/TUucpLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "shared/NewFile.h"
#include "shared/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// Takeovers of a stale lock that this one may wait for, 1 ms each: a
// program taking one over needs a few system calls.
constexpr int MaxAttempts = 100;

// The process number in a lock file: ASCII digits after optional blanks
// (the usual form) or, in the oldest form, a binary int of 4 bytes; 0 when
// it holds neither, or a number no process can have.
int LockPid(const std::string& file) {
  std::string bytes;
  if (ReadWholeFile(file, bytes, MaxLockFileBytes) != 0) return 0;
  const std::size_t start = bytes.find_first_not_of(" \t");
  int pid = 0;
  if (start != std::string::npos) {
    const char* first = bytes.data() + start;
    const auto [end, error] = std::from_chars(first, bytes.data() + bytes.size(), pid);
    if (end != first) return error == std::errc() ? pid : 0;
  }
  if (bytes.size() == sizeof pid) std::memcpy(&pid, bytes.data(), sizeof pid);
  return pid;
}

bool Alive(int pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// Whether the name File still leads to the file open as fd.
bool StillNamed(int fd, const std::string& File) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(File.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The descriptor of a file, closed when the object goes.
struct TDescriptor {
  int Fd;
  ~TDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

}  // namespace

std::string TUucpLock::FileName(const std::string& Dir, const std::string& Path) {
  std::error_code ec;
  fs::path device = fs::canonical(Path, ec);
  if (ec) device = Path;
  std::string name = device.lexically_relative("/dev").string();
  if (name.empty() || name.rfind("..", 0) == 0) name = device.filename().string();
  for (char& c : name)
    if (c == '/') c = '_';  // "pts/3" -> "pts_3"
  return (fs::path(Dir) / ("LCK.." + name)).string();
}

std::optional<TPortHolder> TUucpLock::Holder(const std::string& Dir, const std::string& Path) {
  const int pid = LockPid(FileName(Dir, Path));
  if (pid == ::getpid() || !Alive(pid)) return std::nullopt;
  return TPortHolder{pid, ProcessName(pid)};
}

std::optional<TPortHolder> TUucpLock::Take(const std::string& Dir, const std::string& Path) {
  Release();
  const std::string file = FileName(Dir, Path);
  // The lock is written whole under a temporary name and only then given
  // its own, so no other program ever reads it empty and takes it for stale.
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
  TNewFile fresh;
  if (fresh.Create(Dir) != 0 || fresh.Write({text, static_cast<std::size_t>(n)}, 0644) != 0)
    return std::nullopt;  // no folder, or not ours to write
  for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
    const int error = fresh.PlaceNew(file);
    if (error == 0) {
      Written = file;
      return std::nullopt;
    }
    if (error != EEXIST) return std::nullopt;
    const TDescriptor stale{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)};
    if (stale.Fd < 0 && errno == ENOENT) continue;  // removed meanwhile
    if (stale.Fd < 0) return std::nullopt;          // not a lock this process can read
    if (auto holder = Holder(Dir, Path)) return holder;
    // A stale lock, or one of this process. Programs taking it over at once
    // would each remove the lock another has just written: the one that
    // holds the stale file's own lock replaces it, and only while the name
    // still leads to it; the others then find the new lock and its holder.
    if (::flock(stale.Fd, LOCK_EX | LOCK_NB) != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (StillNamed(stale.Fd, file) && fresh.Replace(file) == 0) {
      Written = file;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void TUucpLock::Release() {
  if (!Written.empty()) ::unlink(Written.c_str());
  Written.clear();
}
