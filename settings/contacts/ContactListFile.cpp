/*
 * Builds and opens the contact-list file. Enciphering compresses the listing, puts the decimal
 * CRC-32 of the compressed bytes and '#' in front of it, and runs CAST-256 over the whole text.
 * Deciphering undoes those steps, splitting at the first '#' and checking the CRC before the coder
 * expands anything. The caller supplies the TPackCoder. Text goes through EncipherContactList and
 * then WriteContactListFile when saving, and through ReadContactListFile and then
 * DecipherContactList when loading.
 */
#include "settings/contacts/ContactListFile.h"

#include <cerrno>

#include "coding/Cast256.h"
#include "coding/Crc32.h"
#include "settings/compress/TPackCoder.h"
#include "settings/contacts/ContactTable.h"
#include "shared/WholeFile.h"

namespace {

// The checksum is all decimal digits, so the first '#' after deciphering always ends it, even when
// the compressed payload holds '#' bytes of its own.
constexpr char ChecksumEnd = '#';

// The CRC covers the compressed container, not the listing, so it can be checked before any byte
// reaches the coder.
std::string ChecksumText(std::string_view payload) { return std::to_string(Crc32(payload)); }

// Contents under the key of Password, in place, in one pass from the reset
// chain.
template <class Cipher>
void RunCipher(std::string& contents, std::string_view password, Cipher cipher) {
  // Each call makes a fresh context and resets its chain, so deciphering starts from the same
  // state that enciphering did.
  auto context = Cast256Create(password);
  Cast256ResetChain(*context);
  cipher(*context, contents.data(), static_cast<std::uint32_t>(contents.size()));
  Cast256Free(std::move(context));
}

}  // namespace

std::string EncipherContactList(const std::string& Listing, std::string_view Password,
                                TPackCoder& Coder) {
  std::string payload;
  Coder.CompressString(Listing, TPackMethod::LH5, payload);
  // For example, a CRC of 305419896 makes the plain text begin "305419896#", followed directly by
  // the container.
  std::string contents = ChecksumText(payload) + ChecksumEnd + payload;
  RunCipher(contents, Password, Cast256EncryptBuffer);
  return contents;
}

std::optional<std::vector<std::string>> DecipherContactList(std::string Contents,
                                                            std::string_view Password,
                                                            TPackCoder& Coder) {
  RunCipher(Contents, Password, Cast256DecryptBuffer);
  const std::size_t end = Contents.find(ChecksumEnd);
  const std::string_view plain(Contents);
  // Without a '#', the checksum is empty and the payload is the whole text. ChecksumText always
  // yields at least one digit, so such contents, an empty file included, give none.
  const std::string_view checksum = end == std::string::npos ? "" : plain.substr(0, end);
  const std::string_view payload = end == std::string::npos ? plain : plain.substr(end + 1);
  // A wrong password scrambles the whole text, so the match fails here and garbage never reaches
  // the coder.
  if (checksum != ChecksumText(payload)) return std::nullopt;

  std::string listing;
  Coder.ExpandString(std::string(payload), listing);
  std::vector<std::string> lines = ListingLines(listing);
  // ApplyListing requires ListingLineCount lines, so a short listing is stopped here. Lines beyond
  // that count pass through.
  if (lines.size() < ListingLineCount)
    throw EContactListError("List index out of bounds (" + std::to_string(lines.size()) + ")");
  return lines;
}

std::optional<std::string> ReadContactListFile(const std::filesystem::path& File) {
  std::string contents;
  const int error = ReadWholeFile(File, contents, MaxContactListBytes);
  // A missing file is not an error and gives none. Every other read failure throws.
  if (error == ENOENT) return std::nullopt;
  if (error != 0)
    throw EContactListError("Cannot open file \"" + File.string() + "\". " +
                            WholeFileReason(error, MaxContactListBytes));
  return contents;
}

void WriteContactListFile(const std::filesystem::path& File, std::string_view Contents) {
  // 0600 gives the owner read and write access and gives no access to anyone else.
  if (const int error = ReplaceWholeFile(File, Contents, 0600); error != 0)
    throw EContactListError("Cannot create file \"" + File.string() + "\". " +
                            WholeFileReason(error, 0));
}
