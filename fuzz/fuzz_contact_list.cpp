// The contact-list file reader on arbitrary input. Byte 0 chooses the road:
// bit 0 clear, the rest is the file itself (deciphering, the split at "#"
// and the checksum text); bit 0 set, the rest is the payload behind a
// fitting checksum, enciphered as the window writes it, so that the
// container, the listing's lines, the comma text of every row and the
// address lists are reached. Bit 1 chooses the empty password (the all-zero
// key) instead of a 24-character one. The reader may refuse with the
// container's or the list's exception; it must never read or write out of
// bounds, and what it accepts must write and read back to the same cells.
// Containers that ask for more than MaxFuzzExpanded (128 KiB) are skipped: a
// tiny valid LH5 stream may legitimately expand to any size its header names,
// and the run then spends its time writing listing bytes that test nothing
// new (FuzzExpand.h says what 128 KiB still reaches).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzExpand.h"
#include "coding/Crc32.h"
#include "settings/compress/TPackCoder.h"
#include "settings/compress/TPackHeader.h"
#include "settings/contacts/ContactListFile.h"
#include "settings/contacts/ContactTable.h"
#include "shared/SharedState.h"
#include "tests/support/ContactListSupport.h"

namespace {

// Whether the payload inside Contents is a container that names more than
// MaxFuzzExpanded bytes of listing.
bool AsksTooMuch(const std::string& contents, const std::string& password) {
  const std::string plain = ContactFileCipher(contents, password, false);
  const std::size_t hash = plain.find('#');
  const std::string payload = hash == std::string::npos ? plain : plain.substr(hash + 1);
  const std::string magic(TPackHeader::MagicBytes.begin(), TPackHeader::MagicBytes.end());
  if (payload.size() <= std::size_t(TPackHeader::Size) || !payload.starts_with(magic)) return false;
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(payload[i]));
  };
  const std::uint32_t size = byte(8) | byte(9) << 8 | byte(10) << 16 | byte(11) << 24;
  return size > std::uint32_t(MaxFuzzExpanded);
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// What an accepted listing gives: address lists of matching lengths, and
// tables that write and read back unchanged.
void CheckAccepted(const std::vector<std::string>& lines) {
  TContactTables tables = EmptyContactTables();
  ApplyListing(tables, lines);
  for (const TContactTable& table : tables) {
    const TAddressList list = BuildAddressList(table, "first");
    Check(list.Items.size() == list.Words.size());
    for (const std::string& word : list.Words) Check(!word.empty());
  }
  TContactTables again = tables;
  ApplyListing(again, ListingLines(ListingText(tables)));
  for (std::size_t t = 0; t < ContactTableCount; ++t) {
    Check(again[t].ColumnCount == tables[t].ColumnCount);
    Check(again[t].Cells == tables[t].Cells);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const std::string password = Data[0] & 2 ? "" : "fuzzing password 24 char";
  const std::string contents =
      Data[0] & 1 ? ContactFileCipher(std::to_string(Crc32(rest)) + "#" + rest, password, true)
                  : rest;
  if (AsksTooMuch(contents, password)) return 0;

  TPackCoder coder;
  try {
    if (const auto lines = DecipherContactList(contents, password, coder)) CheckAccepted(*lines);
  } catch (const EPackError&) {
  } catch (const EContactListError&) {
  }
  return 0;
}
