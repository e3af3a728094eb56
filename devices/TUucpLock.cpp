#include "devices/TUucpLock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The process number in a lock file: ASCII digits (the usual form) or, in
// the oldest form, a binary int of 4 bytes; 0 when it holds neither.
int LockPid(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  int pid = 0;
  if (std::sscanf(bytes.c_str(), "%d", &pid) == 1) return pid;
  if (bytes.size() == sizeof pid) std::memcpy(&pid, bytes.data(), sizeof pid);
  return pid;
}

bool Alive(int pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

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
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      char text[16];
      const int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
      const bool ok = ::write(fd, text, static_cast<std::size_t>(n)) == n;
      ::close(fd);
      if (ok)
        Written = file;
      else
        ::unlink(file.c_str());
      return std::nullopt;
    }
    if (errno != EEXIST) return std::nullopt;  // no folder, or not ours to write
    if (auto holder = Holder(Dir, Path)) return holder;
    ::unlink(file.c_str());  // stale, or left by this process
  }
  return std::nullopt;
}

void TUucpLock::Release() {
  if (!Written.empty()) ::unlink(Written.c_str());
  Written.clear();
}
