/*
 * Finds a process holding a character device by scanning the process list. FindOpenHolder stats
 * the path for its device number and walks the numeric entries under Proc. Through HasOpen, it
 * stats each descriptor link of a process and returns the first process found whose device number
 * matches. ProcessName reads that process's comm file to describe it.
 */
#include "devices/PortHolders.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsNumber(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A process's open files that are the character device Device.
bool HasOpen(const fs::path& fdDir, dev_t device) {
  std::error_code ec;
  for (fs::directory_iterator fd(fdDir, ec), end; !ec && fd != end; fd.increment(ec)) {
    struct stat st {};
    // stat follows the descriptor link, so a device opened under any name gives the same st_rdev.
    // Links this user may not read fail and are skipped.
    if (::stat(fd->path().c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device)
      return true;
  }
  return false;
}

}  // namespace

std::string TPortHolder::Describe() const {
  std::string text = "process " + std::to_string(Pid);
  if (!Command.empty()) text += " (" + Command + ")";
  return text;
}

std::string ProcessName(int Pid, const std::string& Proc) {
  std::ifstream comm(fs::path(Proc) / std::to_string(Pid) / "comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

std::optional<TPortHolder> FindOpenHolder(const std::string& Path, const std::string& Proc) {
  struct stat device {};
  // A path that does not exist, or is not a character device, has no holder.
  if (::stat(Path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) return std::nullopt;
  std::error_code ec;
  for (fs::directory_iterator process(Proc, ec), end; !ec && process != end;
       process.increment(ec)) {
    const std::string name = process->path().filename().string();
    // Entries whose names are not numbers are not processes.
    if (!IsNumber(name) || !HasOpen(process->path() / "fd", device.st_rdev)) continue;
    const int pid = std::stoi(name);
    return TPortHolder{pid, ProcessName(pid, Proc)};
  }
  return std::nullopt;
}
