#pragma once

// The contact-list file "ContactList.vcl", the station's only key store, in
// its layers: the listing of the three tables (ListingText), compressed into
// a container with the LH5 method, the unpadded decimal CRC-32 of that
// container and "#" in front of it, and the whole enciphered in one pass
// with CAST-256 under the contact-list password. The file is exactly as long
// as that text: no header, no length, no padding. Plain C++ so that it is
// tested and fuzzed alone; the contact-list window reads and writes through
// it.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TPackCoder;

inline constexpr const char* ContactListFileName = "ContactList.vcl";

// A listing too short for the tables, or a file that cannot be read or
// written. The texts are those the user sees.
class EContactListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's contents for Listing under Password (its first 32 bytes are the
// key; an empty password is the all-zero key).
std::string EncipherContactList(const std::string& Listing, std::string_view Password,
                                TPackCoder& Coder);

// The listing's lines from Contents, or none when the checksum does not
// match: the password is wrong, or the file is empty, has no "#" or is
// damaged before the container. A container that the coder rejects throws
// its EPackError; a listing of fewer than ListingLineCount lines throws
// EContactListError "List index out of bounds (n)", n the lines present.
std::optional<std::vector<std::string>> DecipherContactList(std::string Contents,
                                                            std::string_view Password,
                                                            TPackCoder& Coder);

// The whole file, or none when there is no file. Throws EContactListError
// when it exists but cannot be read.
std::optional<std::string> ReadContactListFile(const std::filesystem::path& File);

// Replaces the file so that a crash leaves the old file or the new one
// (a temporary file beside it, flushed, then renamed over it). Readable by
// the owner only. Throws EContactListError; the old file is then untouched.
void WriteContactListFile(const std::filesystem::path& File, std::string_view Contents);
