#pragma once

// A real pseudo-terminal for serial-port tests: the port under test opens the
// slave side (Slave, a device path), the test reads from the master side what
// the port wrote.

// termios2 (any line speed) from the kernel headers; glibc's <termios.h>
// would clash with it.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class PseudoTerminal {
 public:
  PseudoTerminal() {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0) std::abort();
    Slave = ::ptsname(Master);
    ::fcntl(Master, F_SETFL, O_NONBLOCK);
  }
  ~PseudoTerminal() { ::close(Master); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Everything the slave side has sent: at least Expected bytes (the kernel
  // hands them over to the master side in the background, late on a busy
  // machine), then whatever follows until the line has been quiet a while.
  std::string Drain(std::size_t Expected = 0) const {
    std::string out;
    char buf[4096];
    pollfd p{Master, POLLIN, 0};
    while (::poll(&p, 1, out.size() < Expected ? 10000 : 100) > 0) {
      const ssize_t n = ::read(Master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

  // The line speed the slave side was set to (termios requests on the
  // master act on the slave).
  unsigned Speed() const {
    termios2 tio{};
    ::ioctl(Master, TCGETS2, &tio);
    return tio.c_ospeed;
  }

  int Master = -1;
  std::string Slave;
};
