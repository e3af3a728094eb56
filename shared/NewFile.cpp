#include "shared/NewFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "shared/Assert.h"

namespace {

// Writes all of Bytes to descriptor fd; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

TNewFile::~TNewFile() {
  if (Fd_ >= 0) ::close(Fd_);
  if (!Path_.empty()) ::unlink(Path_.c_str());
}

int TNewFile::Create(const std::filesystem::path& Folder) {
  ORME_ASSERT(Fd_ < 0 && Path_.empty());  // once per object
  Folder_ = Folder.empty() ? std::filesystem::path(".") : Folder;
  // mkostemp creates with O_CREAT | O_EXCL and mode 0600 under a fresh
  // random name, trying others while a name is taken.
  const std::string pattern = (Folder_ / (std::string(TemporaryPrefix) + "XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  Fd_ = ::mkostemp(name.data(), O_CLOEXEC | O_NOFOLLOW);
  if (Fd_ < 0) return errno;
  Path_ = name.data();
  return 0;
}

int TNewFile::Write(std::string_view Bytes, mode_t Mode) {
  ORME_ASSERT(Fd_ >= 0);  // made, and not yet written
  const bool written = WriteAll(Fd_, Bytes) && ::fchmod(Fd_, Mode) == 0 && ::fsync(Fd_) == 0;
  int error = written ? 0 : errno;
  const int fd = Fd_;
  Fd_ = -1;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int TNewFile::Replace(const std::filesystem::path& File) {
  ORME_ASSERT(Fd_ < 0 && !Path_.empty());  // written, and not yet moved
  if (::rename(Path_.c_str(), File.c_str()) != 0) return errno;
  Path_.clear();
  SyncFolder();
  return 0;
}

int TNewFile::PlaceNew(const std::filesystem::path& File) {
  ORME_ASSERT(Fd_ < 0 && !Path_.empty());
  if (::renameat2(AT_FDCWD, Path_.c_str(), AT_FDCWD, File.c_str(), RENAME_NOREPLACE) == 0) {
    Path_.clear();
    SyncFolder();
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the exclusive rename: a hard link fails on an
  // existing name just the same; the temporary name then goes.
  if (::link(Path_.c_str(), File.c_str()) != 0) return errno;
  ::unlink(Path_.c_str());
  Path_.clear();
  SyncFolder();
  return 0;
}

void TNewFile::SyncFolder() const {
  const int fd = ::open(Folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
