#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

TInstanceLock::TInstanceLock(const std::filesystem::path& Folder) {
  const std::filesystem::path file = Folder / FileName;
  const std::string named = "the lock file \"" + file.string() + "\"";
  // A link is never followed, so that no file appears wherever a link
  // planted here points; a FIFO or a device is neither waited on nor used.
  Handle =
      ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (Handle < 0) {
    Reason = errno == ELOOP
                 ? "Cannot use " + named +
                       ": it is a link, which the program does not follow. Remove the "
                       "link and start again"
                 : "Cannot make " + named + ": " + std::generic_category().message(errno);
    return;
  }
  struct stat status {};
  if (::fstat(Handle, &status) != 0 || !S_ISREG(status.st_mode)) {
    Reason = "Cannot use " + named + ": it is not a regular file. Remove it and start again";
    return;
  }
  int result = 0;
  do {
    result = ::flock(Handle, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    Result = TState::Held;
  } else if (errno == EWOULDBLOCK) {
    Result = TState::Elsewhere;
  } else {
    Reason = "Cannot lock \"" + file.string() + "\": " + std::generic_category().message(errno);
  }
}

TInstanceLock::~TInstanceLock() {
  if (Handle >= 0) ::close(Handle);  // releases the lock
}
