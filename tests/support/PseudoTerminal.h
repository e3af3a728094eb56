#pragma once

// A real pseudo-terminal for serial-port tests: the port under test opens the
// slave side (Slave, a device path), the test reads from the master side what
// the port wrote and the line settings (termios requests on a master act on
// its slave).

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
  ~PseudoTerminal() { Hangup(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The far side goes away, as an unplugged adapter does.
  void Hangup() {
    if (Master >= 0) ::close(Master);
    Master = -1;
  }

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

  // The far side stops the slave's output with XOFF (the slave honouring
  // XON/XOFF from here on), as a device that is not ready to take more
  // does: writes on the slave side then wait. XON lets them go on. The
  // kernel takes the XOFF in the background; nothing tells when, so the
  // hold waits a while for it.
  void HoldOutput() const {
    termios2 tio = Settings();
    tio.c_iflag |= IXON;
    ::ioctl(Master, TCSETS2, &tio);
    Send("\x13");
    ::usleep(500'000);
  }
  void ReleaseOutput() const { Send("\x11"); }
  void Send(const std::string& Bytes) const {
    if (::write(Master, Bytes.data(), Bytes.size()) != static_cast<ssize_t>(Bytes.size()))
      std::abort();
  }

  termios2 Settings() const {
    termios2 tio{};
    ::ioctl(Master, TCGETS2, &tio);
    return tio;
  }
  void SetSpeed(unsigned baud) const {
    termios2 tio = Settings();
    tio.c_cflag = (tio.c_cflag & ~CBAUD) | BOTHER;
    tio.c_ispeed = tio.c_ospeed = baud;
    ::ioctl(Master, TCSETS2, &tio);
  }

  int Master = -1;
  std::string Slave;
};
