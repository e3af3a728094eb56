#pragma once

// Which process has a device open, as far as the system shows it: /proc
// lists every process's open files to root and a user's own processes to
// that user. TCustomDummyComPort asks before it opens a serial port, so that
// it never touches a port that another program (a rig-control program on
// the same adapter) is using.

#include <optional>
#include <string>

struct TPortHolder {
  int Pid = 0;
  std::string Command;  // the process's name, empty when unknown

  // "process 1234 (minicom)"
  std::string Describe() const;
};

// A process, this one included, that has the character device at Path open
// (by any name: a symbolic link such as /dev/serial/by-id/... counts as the
// device it names). Proc is where the process list is mounted.
std::optional<TPortHolder> FindOpenHolder(const std::string& Path,
                                          const std::string& Proc = "/proc");
// The name of process Pid, empty when it cannot be read.
std::string ProcessName(int Pid, const std::string& Proc = "/proc");
