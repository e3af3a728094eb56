#include "shared/NewFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

#include "shared/Assert.h"

namespace {

// Names drawn before Create gives up: only names planted by someone else
// are ever taken, and the draw has 62^6 to choose from.
constexpr int MaxDraws = 100;

constexpr std::string_view Letters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsLetter(char c) { return Letters.find(c) != std::string_view::npos; }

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

// Whether a move failed only because the file system does not offer it (a
// FAT or exFAT stick through FUSE, NFS, a CIFS share without unix
// extensions), so that the next way may be tried.
bool Unsupported(int Error) {
  return Error == EINVAL || Error == ENOSYS || Error == EPERM || Error == EOPNOTSUPP;
}

}  // namespace

TNewFile::~TNewFile() {
  if (Fd_ >= 0) ::close(Fd_);
  if (!Path_.empty()) ::unlink(Path_.c_str());
}

int TNewFile::Create(const std::filesystem::path& Folder) {
  ORME_ASSERT(Fd_ < 0 && Path_.empty());  // once per object
  Folder_ = Folder.empty() ? std::filesystem::path(".") : Folder;
  for (int draw = 0; draw < MaxDraws; ++draw) {
    const std::string name = std::string(TemporaryPrefix) + System_.DrawLetters();
    ORME_ASSERT(IsTemporaryName(name));  // so that RemoveLeftovers knows it
    std::string path = (Folder_ / name).string();
    Fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Fd_ >= 0) {
      Path_ = std::move(path);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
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
  if (const int error = System_.Move(Path_, File.string()); error != 0) return error;
  Path_.clear();
  SyncFolder();
  return 0;
}

int TNewFile::PlaceNew(const std::filesystem::path& File) {
  ORME_ASSERT(Fd_ < 0 && !Path_.empty());
  const std::string target = File.string();
  int error = System_.MoveNoReplace(Path_, target);
  if (Unsupported(error)) error = LinkInPlace(target);
  if (Unsupported(error)) error = MoveOverReserved(target);
  if (error != 0) return error;
  Path_.clear();
  SyncFolder();
  return 0;
}

// A hard link fails on an existing name just as the exclusive rename does;
// the temporary name then goes.
int TNewFile::LinkInPlace(const std::string& File) {
  if (const int error = System_.Link(Path_, File); error != 0) return error;
  ::unlink(Path_.c_str());
  return 0;
}

// Neither an exclusive rename nor a hard link: the name is taken first by
// an empty file made exclusively, which the complete temporary then
// replaces. So another file's name is never taken over, and a crash in
// between leaves that empty file beside the complete temporary, never a
// part of the file under its final name.
int TNewFile::MoveOverReserved(const std::string& File) {
  const int fd = ::open(File.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  ::close(fd);
  if (const int error = System_.Move(Path_, File); error != 0) {
    ::unlink(File.c_str());
    return error;
  }
  return 0;
}

void TNewFile::SyncFolder() const {
  const int fd = ::open(Folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool TNewFile::IsTemporaryName(std::string_view Name) {
  if (Name.size() != TemporaryPrefix.size() + NameLetters || !Name.starts_with(TemporaryPrefix))
    return false;
  for (const char c : Name.substr(TemporaryPrefix.size()))
    if (!IsLetter(c)) return false;
  return true;
}

void TNewFile::RemoveLeftovers(const std::filesystem::path& Folder) {
  const int folder = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  DIR* entries = ::fdopendir(folder);
  if (entries == nullptr) {
    ::close(folder);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(entries))
    if (IsTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
  for (const std::string& name : names) {
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // unlinkat without flags never follows a link and never removes a folder.
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) ::unlinkat(folder, name.c_str(), 0);
  }
  ::closedir(entries);  // closes folder too
}

std::string TNewFile::RandomLetters() {
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
  std::string letters(NameLetters, ' ');
  for (char& c : letters) c = Letters[pick(source)];
  return letters;
}

int TNewFile::SystemMoveNoReplace(const std::string& From, const std::string& To) {
  return ::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0 ? 0
                                                                                          : errno;
}

int TNewFile::SystemLink(const std::string& From, const std::string& To) {
  return ::link(From.c_str(), To.c_str()) == 0 ? 0 : errno;
}

int TNewFile::SystemMove(const std::string& From, const std::string& To) {
  return ::rename(From.c_str(), To.c_str()) == 0 ? 0 : errno;
}
