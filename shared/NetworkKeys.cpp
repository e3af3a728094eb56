/*
 * Loads the network's shared key words from a profile file and checks them against a fixed table
 * of names, exact lengths and member pointers. LoadNetworkKeys checks that the file exists and
 * opens it through TIniFile. It then walks each non-blank, non-comment line of [Network],
 * rejecting unknown, repeated or wrong-length entries, and finally demands every entry.
 * IsPlaceholder walks the same table.
 */
#include "shared/NetworkKeys.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <system_error>

#include "shared/TIniFile.h"

namespace {

// One row per key: its name in the file, its exact length and the TNetworkKeys member it fills.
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

constexpr const char* Section = "Network";
constexpr std::string_view PlaceholderStart = "PLACEHOLDER-";

}  // namespace

TNetworkKeys LoadNetworkKeys(const std::filesystem::path& File) {
  const std::string where = File.string();
  std::error_code error;
  // Needed because Open treats a missing file as empty rather than as a load error.
  if (!std::filesystem::exists(File, error))
    throw ENetworkKeysError("Network keys file " + where + " is missing");
  TIniFile ini;
  ini.Open(File, MaxKeysFileBytes);
  if (!ini.LoadError().empty()) throw ENetworkKeysError(ini.LoadError());
  if (!ini.SectionExists(Section))
    throw ENetworkKeysError(where + ": there is no section [Network]");

  TNetworkKeys keys;
  std::array<bool, KeyEntries.size()> seen{};
  for (const TIniFile::TSectionLine& line : ini.ReadSectionLines(Section)) {
    const std::string at = where + " line " + std::to_string(line.Number);
    if (!line.IsKey) throw ENetworkKeysError(at + ": expected Name=Value");
    std::size_t i = 0;
    while (i < KeyEntries.size() && !SameIniName(line.Key, KeyEntries[i].Name)) ++i;
    if (i == KeyEntries.size()) throw ENetworkKeysError(at + ": unknown name \"" + line.Key + "\"");
    const TKeyEntry& entry = KeyEntries[i];
    if (seen[i]) throw ENetworkKeysError(at + ": " + entry.Name + " is given twice");
    if (line.Value.size() != entry.Length)
      throw ENetworkKeysError(at + ": " + entry.Name + " must have " +
                              std::to_string(entry.Length) + " characters, not " +
                              std::to_string(line.Value.size()));
    seen[i] = true;
    keys.*entry.Field = line.Value;
  }
  for (std::size_t i = 0; i < KeyEntries.size(); ++i)
    if (!seen[i]) throw ENetworkKeysError(where + ": " + KeyEntries[i].Name + " is missing");
  return keys;
}

bool IsPlaceholder(const TNetworkKeys& Keys) {
  for (const TKeyEntry& entry : KeyEntries)
    if ((Keys.*entry.Field).starts_with(PlaceholderStart)) return true;
  return false;
}
