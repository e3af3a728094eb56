#include "devices/TCustomDummyComPort.h"

#include "devices/PortHolders.h"

// termios2 from the kernel headers sets any baud rate, including those of the
// table that have no Bxxx constant (14400, 56000, 128000, 256000); glibc's
// <termios.h> would clash with it, so it is not included here.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

namespace {

// "COM3" -> "/dev/ttyS2", "ttyUSB0" -> "/dev/ttyUSB0", paths unchanged.
std::string DevicePath(const std::string& port) {
  if (!port.empty() && port.front() == '/') return port;
  if (port.size() > 3 && port.compare(0, 3, "COM") == 0) {
    // The name comes from the settings file: a number too large to read is
    // left as a name, which then names no device.
    unsigned long n = 0;
    const char* end = port.data() + port.size();
    const auto [at, error] = std::from_chars(port.data() + 3, end, n);
    if (error == std::errc{} && at == end && n >= 1) return "/dev/ttyS" + std::to_string(n - 1);
  }
  return "/dev/" + port;
}

// The errors of a device that has gone away under an open descriptor.
bool Vanished(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

}  // namespace

TCustomDummyComPort::~TCustomDummyComPort() { Close(); }

bool TCustomDummyComPort::Open() {
  if (IsActive) return true;
  Close();  // a device left open by a refused set-up is released first
  Error = {};
  const std::string path = DevicePath(Port);
  // Asked before the open: opening a tty raises its modem lines.
  auto holder = TUucpLock::Holder(LockDir, path);
  if (!holder) holder = FindOpenHolder(path);
  if (holder) return Refuse(PortOpenError(path, EBUSY, SerialPortGroup, holder->Describe()));
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refuse(PortOpenError(path, errno, SerialPortGroup));
  Handle = fd;
  OpenPath = path;
  // The open raised RTS and DTR; a radio wired to them must not key.
  DropModemLines();
  // The lock keeps out every program (and object) that locks the port as we
  // do; TIOCEXCL keeps out later opens by other programs, root excepted.
  if (::flock(Handle, LOCK_EX | LOCK_NB) != 0) {
    Close();
    return Refuse(PortOpenError(path, EBUSY, SerialPortGroup));
  }
  if (auto other = Lock.Take(LockDir, path)) {
    Close();
    return Refuse(PortOpenError(path, EBUSY, SerialPortGroup, other->Describe()));
  }
  Exclusive = ::ioctl(Handle, TIOCEXCL) == 0;
  if (!ApplyLineSettings()) {
    const int error = errno;
    Error = {error,
             path + " does not take the serial line settings: " + std::strerror(error) + "."};
    return false;
  }
  DropModemLines();  // leaving a zero baud rate raises them again
  IsActive = true;
  return true;
}

bool TCustomDummyComPort::Refuse(TPortError Why) {
  Error = std::move(Why);
  return false;
}

void TCustomDummyComPort::Close() {
  if (Handle >= 0) {
    // The exclusive mode belongs to the tty, not to this descriptor: where
    // the tty outlives the close (a pseudo-terminal still open on its other
    // side), it would keep every user, this program included, out. Only the
    // mode this object set is given up; a refused open leaves its holder's.
    if (Exclusive) ::ioctl(Handle, TIOCNXCL);
    ::close(Handle);
  }
  Handle = -1;
  Exclusive = false;
  Lock.Release();
  IsActive = false;
}

bool TCustomDummyComPort::Lost(int Errno) {
  const std::string path = OpenPath;
  Close();
  Error = PortLostError(path, Errno);
  return false;
}

bool TCustomDummyComPort::ApplyLineSettings() {
  if (BaudIndex >= BaudRates.size()) {  // a damaged setting is refused like a bad rate
    errno = EINVAL;
    return false;
  }
  termios2 tio{};
  if (::ioctl(Handle, TCGETS2, &tio) != 0) return false;
  tio.c_iflag = 0;  // binary: no parity check, no XON/XOFF, no translation
  tio.c_oflag = 0;
  tio.c_lflag = 0;
  // 8 data bits, no parity, one stop bit, no hardware flow control; lines
  // drop when the port is closed.
  tio.c_cflag = CS8 | CREAD | CLOCAL | HUPCL | BOTHER;
  tio.c_ispeed = tio.c_ospeed = BaudRates[BaudIndex];
  for (auto& c : tio.c_cc) c = 0;
  tio.c_cc[VSTART] = 0x11;
  tio.c_cc[VSTOP] = 0x13;
  return ::ioctl(Handle, TCSETS2, &tio) == 0;
}

void TCustomDummyComPort::DropModemLines() {
  const int lines = TIOCM_RTS | TIOCM_DTR;
  ::ioctl(Handle, TIOCMBIC, &lines);  // fails harmlessly where there are none
}

bool TCustomDummyComPort::SetRTS(bool On) {
  if (!IsActive) return false;
  const int line = TIOCM_RTS;
  if (::ioctl(Handle, On ? TIOCMBIS : TIOCMBIC, &line) == 0) return true;
  return Vanished(errno) ? Lost(errno) : false;
}

bool TCustomDummyComPort::Write(const void* Buffer, std::size_t Count) {
  if (Buffer == nullptr || !IsActive) return false;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(WriteTimeoutMs);
  const auto* bytes = static_cast<const unsigned char*>(Buffer);
  std::size_t sent = 0;
  while (sent < Count) {
    const ssize_t n = ::write(Handle, bytes + sent, Count - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && Vanished(errno)) return Lost(errno);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{Handle, POLLOUT, 0};
    const int ready = left.count() <= 0 ? 0 : ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR)) != 0) return Lost(EIO);
    if (ready == 0) {
      // A command that arrives late or half could key the radio at the wrong
      // time: drop what the line has not sent yet.
      ::ioctl(Handle, TCFLSH, TCOFLUSH);
      return false;
    }
  }
  return true;
}

bool TCustomDummyComPort::WriteStr(const std::string& S) { return Write(S.data(), S.size()); }
