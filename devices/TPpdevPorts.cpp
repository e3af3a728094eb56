/*
 * Opens and claims each of the three ppdev paths in the constructor, keeping either the claimed
 * descriptor in Handles or the reason in Errors. The destructor releases and closes every claimed
 * one. Read and Write reach a port's registers by ioctl, and return false for an absent port or an
 * unknown register.
 */
#include "devices/TPpdevPorts.h"

#include "devices/BoundedCall.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

TPpdevPorts::TPpdevPorts(const std::array<std::string, 3>& Paths) {
  for (std::size_t i = 0; i < Paths.size(); ++i) {
    const int fd = ::open(Paths[i].c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      Errors[i] = PortOpenError(Paths[i], errno, ParallelPortGroup);
      continue;
    }
    // The claim runs under BoundedCall with ClaimTimeoutMs, so a port held elsewhere fails here
    // instead of blocking. The opened descriptor is then closed again.
    if (BoundedCall(ClaimTimeoutMs, [fd] { return ::ioctl(fd, PPCLAIM); }) != 0) {
      Errors[i] = PortOpenError(Paths[i], errno, ParallelPortGroup);
      ::close(fd);
      continue;
    }
    Handles[i] = fd;
  }
}

TPpdevPorts::~TPpdevPorts() {
  for (const int fd : Handles) {
    if (fd < 0) continue;
    ::ioctl(fd, PPRELEASE);
    ::close(fd);
  }
}

TPortError TPpdevPorts::OpenError(int Port) const {
  // A port number outside 0 to 2 gives an empty error (Errno 0).
  return Port >= 0 && Port <= 2 ? Errors[static_cast<std::size_t>(Port)] : TPortError{};
}

bool TPpdevPorts::IsOpen() const {
  for (const int fd : Handles)
    if (fd >= 0) return true;
  return false;
}

// ppdev hands over the registers as the hardware holds them (the control
// register's low four bits), so the keying masks apply unchanged.
bool TPpdevPorts::Read(int Port, std::uint8_t Reg, std::uint8_t& Value) {
  if (Port < 0 || Port > 2 || Handles[Port] < 0) return false;
  // Reg 0 reads the data register, 1 the status register and 2 the control register. A higher Reg
  // returns false before the array is indexed.
  static constexpr unsigned long Requests[] = {PPRDATA, PPRSTATUS, PPRCONTROL};
  if (Reg > 2) return false;
  unsigned char v = 0;
  if (::ioctl(Handles[Port], Requests[Reg], &v) != 0) return false;
  Value = v;
  return true;
}

bool TPpdevPorts::Write(int Port, std::uint8_t Reg, std::uint8_t Value) {
  if (Port < 0 || Port > 2 || Handles[Port] < 0) return false;
  unsigned char v = Value;
  switch (Reg) {
    case 0:
      return ::ioctl(Handles[Port], PPWDATA, &v) == 0;
    case 2:
      return ::ioctl(Handles[Port], PPWCONTROL, &v) == 0;
    default:
      return false;  // the status register is read only
  }
}
