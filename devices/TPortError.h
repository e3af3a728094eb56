#pragma once

// Why a serial or parallel port could not be opened or stopped working: the
// system's error number and a text for the operator that names the port,
// says what went wrong and, where the user can mend it, how (the groups
// that give access to serial and parallel ports).

#include <string>

struct TPortError {
  int Errno = 0;     // 0: no error
  std::string Text;  // empty when Errno is 0

  explicit operator bool() const { return Errno != 0; }
};

// The groups whose members may open serial and parallel ports.
inline constexpr const char* SerialPortGroup = "dialout";
inline constexpr const char* ParallelPortGroup = "lp";

// The error of opening Path. Holder names the program that has the port,
// when known ("process 1234 (minicom)").
TPortError PortOpenError(const std::string& Path, int Errno, const char* Group,
                         const std::string& Holder = "");
// The port stopped answering while open (unplugged, its driver gone).
TPortError PortLostError(const std::string& Path, int Errno);
