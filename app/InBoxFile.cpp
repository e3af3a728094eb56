#include "app/InBoxFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Longest name most Linux file systems take, bytes; room is kept for the
// numbered suffix.
constexpr std::size_t NameMax = 255;
constexpr std::size_t SuffixRoom = 12;  // " (" + up to 8 digits + ")"
constexpr std::size_t ShortExtension = 32;
constexpr int MaxNumber = 99'999'999;

bool Unwanted(unsigned char c) { return c < 0x20 || c == 0x7F || c == 0x98; }

// The start of the last UTF-8 character that begins at or before At, so
// that a cut never splits one.
std::size_t CharacterStart(const std::string& Text, std::size_t At) {
  while (At > 0 && (static_cast<unsigned char>(Text[At]) & 0xC0) == 0x80) --At;
  return At;
}

struct TNameParts {
  std::string Stem, Extension;
};

TNameParts Split(const std::string& Name) {
  const auto dot = Name.rfind('.');
  TNameParts parts{Name, ""};
  if (dot != std::string::npos && dot > 0 && Name.size() - dot <= ShortExtension) {
    parts.Stem = Name.substr(0, dot);
    parts.Extension = Name.substr(dot);
  }
  const std::size_t room = NameMax - SuffixRoom - parts.Extension.size();
  if (parts.Stem.size() > room) parts.Stem.resize(CharacterStart(parts.Stem, room));
  return parts;
}

[[noreturn]] void Fail(const fs::path& File, int Error) {
  throw std::runtime_error("Cannot save the received file \"" + File.string() +
                           "\": " + std::strerror(Error));
}

// The temporary file, removed again unless it was moved into place.
class TTemporaryFile {
 public:
  // Final names the file in reports.
  TTemporaryFile(const fs::path& Folder, const fs::path& Final) : final_(Final) {
    std::string pattern = (Folder / ".orme-receiving-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(final_, errno);
    path_ = name.data();
  }
  ~TTemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  void Write(std::string_view Bytes) {
    while (!Bytes.empty()) {
      const ssize_t n = ::write(fd_, Bytes.data(), Bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(final_, errno);
      Bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd_) != 0) Fail(final_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(final_, errno);
  }

  // Moves the file to Final unless a file of that name exists; false then.
  bool MoveTo(const fs::path& Final) {
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, Final.c_str(), RENAME_NOREPLACE) == 0) {
      path_.clear();
      return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) Fail(Final, errno);
    // A file system without the exclusive rename: a hard link fails on an
    // existing name just the same.
    if (::link(path_.c_str(), Final.c_str()) != 0) {
      if (errno == EEXIST) return false;
      Fail(Final, errno);
    }
    return true;  // the destructor removes the temporary name
  }

 private:
  fs::path final_;
  int fd_ = -1;
  std::string path_;
};

}  // namespace

std::string InBoxName(const std::string& ReceivedName) {
  const auto cut = ReceivedName.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? ReceivedName : ReceivedName.substr(cut + 1);
  for (char& c : name)
    if (Unwanted(static_cast<unsigned char>(c))) c = '_';
  if (name.empty() || name == "." || name == "..") name = "Unnamed";
  return name;
}

fs::path SaveInBoxFile(const fs::path& InBox, const std::string& Name, std::string_view Body) {
  // Without a folder the name would land wherever the program runs.
  if (InBox.empty()) throw std::runtime_error("Cannot save the received file: no InBox folder");
  const TNameParts parts = Split(Name);
  TTemporaryFile file(InBox, InBox / Name);
  file.Write(Body);
  for (int number = 0; number <= MaxNumber; ++number) {
    const std::string candidate =
        number == 0 ? parts.Stem + parts.Extension
                    : parts.Stem + " (" + std::to_string(number) + ")" + parts.Extension;
    const fs::path target = InBox / candidate;
    if (file.MoveTo(target)) return target;
  }
  Fail(InBox / Name, EEXIST);
}
