#include "shared/NetworkKeys.h"

#include <array>
#include <cstddef>
#include <fstream>

namespace {

struct TKeyEntry {
  const char* Name;
  std::size_t Length;  // characters (bytes)
  std::string TNetworkKeys::*Field;
};

constexpr std::array<TKeyEntry, 3> KeyEntries{{
    {"BuiltInKeyWord1", 32, &TNetworkKeys::BuiltInKeyWord1},
    {"BuiltInKeyWord2", 32, &TNetworkKeys::BuiltInKeyWord2},
    {"DefaultContactListPassword", 24, &TNetworkKeys::DefaultContactListPassword},
}};

bool IsSkipped(const std::string& line) {
  return line.empty() || line[0] == ';' || line[0] == '#' || line == "[Network]";
}

}  // namespace

TNetworkKeys LoadNetworkKeys(const std::filesystem::path& File) {
  const std::string where = File.string();
  std::ifstream in(File, std::ios::binary);
  if (!in) throw ENetworkKeysError("Network keys file " + where + " is missing or cannot be read");

  TNetworkKeys keys;
  std::array<bool, KeyEntries.size()> seen{};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsSkipped(line)) continue;
    const std::string at = where + " line " + std::to_string(number);
    const auto equals = line.find('=');
    if (equals == std::string::npos) throw ENetworkKeysError(at + ": expected Name=Value");
    const std::string name = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    std::size_t i = 0;
    while (i < KeyEntries.size() && name != KeyEntries[i].Name) ++i;
    if (i == KeyEntries.size()) throw ENetworkKeysError(at + ": unknown name \"" + name + "\"");
    if (seen[i]) throw ENetworkKeysError(at + ": " + name + " is given twice");
    if (value.size() != KeyEntries[i].Length)
      throw ENetworkKeysError(at + ": " + name + " must have " +
                              std::to_string(KeyEntries[i].Length) + " characters, not " +
                              std::to_string(value.size()));
    seen[i] = true;
    keys.*KeyEntries[i].Field = value;
  }
  if (in.bad()) throw ENetworkKeysError("Network keys file " + where + " cannot be read");
  for (std::size_t i = 0; i < KeyEntries.size(); ++i)
    if (!seen[i]) throw ENetworkKeysError(where + ": " + KeyEntries[i].Name + " is missing");
  return keys;
}
