#pragma once

// The key words that every station of one network shares, and the contact
// list's default password. They come with the installation in a small
// profile file ("orme-network.ini"), never from the code, so that each
// network sets its own. Read once at program start into the shared state;
// the frame builder and decoder receive them through their parameter
// objects.
//
// File format: a profile file read as the settings file is (shared/TIniFile):
// the three "Name=Value" lines in a section "[Network]", names in any case,
// blanks around names and values ignored, a value in double quotes taken
// without them (so that blanks at its ends count), a UTF-8 byte-order mark
// skipped, lines starting with ';' or '#' being comments. Values are
// Windows-1251 bytes beyond ASCII. Each name must appear exactly once and
// nothing else may stand in the section; each value must have its length.

#include <filesystem>
#include <stdexcept>
#include <string>

struct TNetworkKeys {
  std::string BuiltInKeyWord1;             // 32 characters
  std::string BuiltInKeyWord2;             // 32 characters
  std::string DefaultContactListPassword;  // 24 characters
};

inline constexpr const char* NetworkKeysFileName = "orme-network.ini";

// A missing, unreadable or damaged keys file; what() names the file, the
// line where there is one, and the fault.
class ENetworkKeysError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks the keys file; throws ENetworkKeysError on any fault.
TNetworkKeys LoadNetworkKeys(const std::filesystem::path& File);

// Whether a key is still one of the placeholders that the shipped template
// holds (its values begin with "PLACEHOLDER-"): the station then shares its
// keys with everyone who has the template.
bool IsPlaceholder(const TNetworkKeys& Keys);
