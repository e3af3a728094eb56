/*
 * Builds the serial-port list and finds a stored port in it. EnumComPorts walks the tty class
 * directory and keeps the entries that IsSerialPort accepts. It orders them with NaturalLess, then
 * replaces each device path with a by-id link name from StableNames when a link resolves to that
 * path. FindComPort maps a stored name back to a position, first by exact text and then by
 * canonical path, so a by-id name and its /dev path match.
 */
#include "devices/EnumComPorts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A tty with a device behind it is a serial port, unless the serial core
// reports its UART type as 0 (unknown): a slot no hardware answered at.
bool IsSerialPort(const fs::path& entry) {
  std::error_code ec;
  if (!fs::exists(entry / "device", ec)) return false;
  std::ifstream type(entry / "type");
  int uart = -1;
  // A missing or unreadable type file makes the read fail, so the tty still counts as a port; only
  // a readable 0 rejects it.
  return !(type >> uart) || uart != 0;
}

// "ttyS10" sorts after "ttyS2": runs of digits compare by value.
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      // For "ttyS10" against "ttyS2", both reach digits at position 4 and compare 10 with 2, so
      // "ttyS2" sorts first.
      std::size_t ie = i, je = j;
      while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
      while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
      const auto na = std::stoull(a.substr(i, ie - i)), nb = std::stoull(b.substr(j, je - j));
      if (na != nb) return na < nb;
      i = ie;
      j = je;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // When one name is a prefix of the other, the name with fewer characters left is less: "tty"
  // sorts before "ttyS".
  return a.size() - i < b.size() - j;
}

// The by-id names of the devices they link to, both as paths under devDir.
std::vector<std::pair<fs::path, fs::path>> StableNames(const fs::path& devDir) {
  std::vector<std::pair<fs::path, fs::path>> names;
  std::error_code ec;
  const fs::path byId = devDir / "serial" / "by-id";
  for (fs::directory_iterator it(byId, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path target = fs::read_symlink(it->path(), ec);
    if (ec) continue;
    // A relative target such as "../../ttyUSB0" is resolved against the by-id directory and
    // normalised to devDir/ttyUSB0; an absolute target replaces the directory.
    names.emplace_back((byId / target).lexically_normal(), it->path());
  }
  return names;
}

}  // namespace

bool EnumComPorts(std::vector<std::string>& Strings, const std::string& SysClassTty,
                  const std::string& DevDir) {
  Strings.clear();
  std::error_code ec;
  fs::directory_iterator dir(SysClassTty, ec);
  if (ec) return false;
  std::vector<std::string> names;
  for (const auto& entry : dir)
    if (IsSerialPort(entry.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end(), NaturalLess);
  const auto stable = StableNames(DevDir);
  for (const auto& name : names) {
    // It is normalised the same way as the StableNames targets, so the same device gives equal
    // paths.
    const fs::path device = (fs::path(DevDir) / name).lexically_normal();
    const auto it = std::find_if(stable.begin(), stable.end(),
                                 [&](const auto& link) { return link.first == device; });
    Strings.push_back(it == stable.end() ? device.string() : it->second.string());
  }
  return true;
}

int FindComPort(const std::vector<std::string>& Ports, const std::string& Name) {
  const auto same = std::find(Ports.begin(), Ports.end(), Name);
  if (same != Ports.end()) return static_cast<int>(same - Ports.begin());
  std::error_code ec;
  const fs::path device = fs::canonical(Name, ec);
  // A Name that no longer resolves to an existing file matches nothing.
  if (ec) return -1;
  for (std::size_t i = 0; i < Ports.size(); ++i)
    if (fs::canonical(Ports[i], ec) == device && !ec) return static_cast<int>(i);
  return -1;
}
