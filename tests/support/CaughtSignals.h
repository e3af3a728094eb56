#pragma once

// Whether another process catches a signal yet, from the kernel's own
// record (/proc/<pid>/status, "SigCgt"). A test that ends a program it
// started by a signal waits for this first: the program installs its
// handler only once its windows are made, and a signal that comes sooner
// ends it the default way.

#include <sys/types.h>

#include <fstream>
#include <string>

inline bool CatchesSignal(pid_t Pid, int Signal) {
  std::ifstream status("/proc/" + std::to_string(Pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("SigCgt:")) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return ((mask >> (Signal - 1)) & 1u) != 0;
  }
  return false;
}
