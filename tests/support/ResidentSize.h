#pragma once

// The process's resident size now, kilobytes (VmRSS), for the benchmarks
// and stations that watch the program's memory; -1 when it cannot be read.

#include <fstream>
#include <string>

inline long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
