#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

TInstanceLock::TInstanceLock(const std::filesystem::path& Folder) {
  const std::filesystem::path file = Folder / FileName;
  Handle = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (Handle < 0) {
    Reason = "Cannot make the lock file \"" + file.string() +
             "\": " + std::generic_category().message(errno);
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
