#pragma once

// The one running modem per settings folder: an exclusive lock on the file
// "Orme.lock" in the folder, held from start to end. The system releases it
// when the process ends in any way, so a crashed instance leaves no lock
// behind, and two starts at the same moment cannot both get it. A link or
// anything but a regular file at that name is refused, never followed.
// Made by the program's start before any window.

#include <filesystem>
#include <string>

class TInstanceLock {
 public:
  enum class TState {
    Held,       // this process runs the modem
    Elsewhere,  // another process holds the lock
    Failed,     // the lock file cannot be made, used or locked: Error says why
  };

  explicit TInstanceLock(const std::filesystem::path& Folder);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  TState State() const { return Result; }
  const std::string& Error() const { return Reason; }

  static constexpr const char* FileName = "Orme.lock";

 private:
  int Handle = -1;
  TState Result = TState::Failed;
  std::string Reason;
};
