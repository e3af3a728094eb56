/*
 * Reads a whole file into memory under a size cap, or replaces one whole through TNewFile; each
 * returns 0, a system error number or one of the two negative codes that WholeFileReason words.
 * Reading checks the opened descriptor, not the path, so the type and size it tests belong to what
 * is actually read.
 */
#include "shared/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "shared/NewFile.h"

namespace {

// Reads descriptor fd to its end into Bytes, refusing more than MaxBytes
// in all (the file may grow while it is read).
int ReadToEnd(int fd, std::string& Bytes, std::size_t MaxBytes) {
  char block[65536];
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    // A read cut short by a signal is tried again, not reported as an error.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    total += static_cast<std::size_t>(n);
    // The total is checked before appending, so a file that grows past MaxBytes after fstat is
    // still refused; Bytes keeps the blocks appended before.
    if (total > MaxBytes) return FileTooLarge;
    Bytes.append(block, static_cast<std::size_t>(n));
  }
}

}  // namespace

int ReadWholeFile(const std::filesystem::path& File, std::string& Bytes, std::size_t MaxBytes) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  const int fd = ::open(File.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat status {};
  int error = 0;
  if (::fstat(fd, &status) != 0)
    error = errno;
  else if (!S_ISREG(status.st_mode))
    error = NotARegularFile;
  else if (static_cast<std::uintmax_t>(status.st_size) > MaxBytes)
    error = FileTooLarge;
  else
    error = ReadToEnd(fd, Bytes, MaxBytes);
  ::close(fd);
  return error;
}

int ReplaceWholeFile(const std::filesystem::path& File, std::string_view Bytes, mode_t Mode) {
  TNewFile file;
  if (const int error = file.Create(File.parent_path()); error != 0) return error;
  if (const int error = file.Write(Bytes, Mode); error != 0) return error;
  return file.Replace(File);
}

std::string WholeFileReason(int Error, std::size_t MaxBytes) {
  if (Error == NotARegularFile) return "it is not a regular file";
  if (Error == FileTooLarge) return "it is larger than " + std::to_string(MaxBytes) + " bytes";
  return std::generic_category().message(Error);
}
