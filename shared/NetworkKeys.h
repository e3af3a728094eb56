#pragma once

// The key words that every station of one network shares, and the contact
// list's default password. They come with the installation in a small text
// file beside the program ("orme-network.ini"), never from the code, so that
// each network sets its own. Read once at program start into the shared
// state; the frame builder and decoder receive them through their parameter
// objects.
//
// File format: one "Name=Value" per line, the value taken byte for byte up to
// the end of the line (Windows-1251 beyond ASCII; no trimming, so blanks
// count). Empty lines, lines starting with ';' or '#' and the section line
// "[Network]" are skipped. Each of the three names must appear exactly once.

#include <filesystem>
#include <stdexcept>
#include <string>

struct TNetworkKeys {
  std::string BuiltInKeyWord1;             // 32 characters
  std::string BuiltInKeyWord2;             // 32 characters
  std::string DefaultContactListPassword;  // 24 characters
};

inline constexpr const char* NetworkKeysFileName = "orme-network.ini";

// A missing, unreadable or damaged keys file; what() names the file and the
// fault.
class ENetworkKeysError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks the keys file; throws ENetworkKeysError on any fault.
TNetworkKeys LoadNetworkKeys(const std::filesystem::path& File);
