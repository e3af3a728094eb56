#pragma once

// While it lives, no file this process writes may grow past Bytes: a write
// beyond them fails with EFBIG ("File too large") as a full disk would,
// whoever the process runs as, so a test can make a save fail without a
// disk of its own. SIGXFSZ is ignored meanwhile, so the write fails rather
// than ending the process.

#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t Bytes = 0) {
    ::getrlimit(RLIMIT_FSIZE, &Old);
    OldAction = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Old;
    limit.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &Old);
    ::signal(SIGXFSZ, OldAction);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit Old{};
  sighandler_t OldAction = SIG_DFL;
};
