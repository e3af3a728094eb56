#pragma once

// The UUCP lock file of a serial port ("LCK..ttyUSB0" in the lock folder,
// holding the owner's process number as ten ASCII digits and a line feed),
// which terminal, modem and rig-control programs write while they use a
// port. TCustomDummyComPort honours other programs' locks and writes its
// own where the folder exists and may be written.

#include "devices/PortHolders.h"

#include <optional>
#include <string>

class TUucpLock {
 public:
  TUucpLock() = default;
  ~TUucpLock() { Release(); }
  TUucpLock(const TUucpLock&) = delete;
  TUucpLock& operator=(const TUucpLock&) = delete;

  // The file that locks the device at Path in Dir: symbolic links are
  // followed to the kernel's name, as other programs lock by it.
  static std::string FileName(const std::string& Dir, const std::string& Path);
  // The live process, other than this one, whose lock holds the device.
  static std::optional<TPortHolder> Holder(const std::string& Dir, const std::string& Path);

  // Locks the device for this process: a stale lock, or one of this
  // process, is replaced, by one program only when several try at once.
  // Returns the holder when another live process locked it first; without
  // a usable folder nothing is locked.
  std::optional<TPortHolder> Take(const std::string& Dir, const std::string& Path);
  // Removes the lock this object wrote.
  void Release();

 private:
  std::string Written;  // the lock file of this object, empty when none
};
