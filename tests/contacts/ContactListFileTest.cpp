// The contact-list file: its layers taken apart one by one, a list written
// and read back, every way a file is refused, and the replacement on disk.

#include "settings/contacts/ContactListFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "coding/Crc32.h"
#include "settings/compress/TPackCoder.h"
#include "settings/compress/TPackHeader.h"
#include "settings/contacts/ContactTable.h"
#include "tests/support/ContactListSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryLeft.h"

namespace {

namespace fs = std::filesystem;

// Twenty-four characters. A later case drops the last one and the file is no longer read.
const std::string Password = "correct horse battery st";  // 24 characters

// Fills one row in each of the three tables with commas, quotes, blanks, an empty cell and bytes
// above 127, so the listing needs quoting.
TContactTables SampleTables() {
  TContactTables tables = EmptyContactTables();
  tables[0].Cells[1] = {"R1ABC", "my own key word", "home, station"};
  tables[1].Cells[4] = {"\xD1\xE5\xF2\xFC", "\"quoted\" word", ""};  // Cyrillic name
  tables[2].Cells[511] = {"UA9XYZ", "", " leading blank"};
  return tables;
}

// A file whose deciphered text is exactly Plain.
std::string FileOfPlainText(const std::string& plain) {
  // The last argument selects direction: true enciphers, false deciphers (see the layers test).
  // This helper skips the compression and the checksum, so any plain text can be put behind the
  // cipher.
  return ContactFileCipher(plain, Password, true);
}

// A file whose checksum matches Payload.
std::string FileOfPayload(const std::string& payload) {
  // Builds the layout that reading expects: the unpadded decimal CRC-32 of the payload, then '#',
  // then the payload.
  return FileOfPlainText(std::to_string(Crc32(payload)) + "#" + payload);
}

// An LH5 container with no key, the same bytes EncipherContactList puts after the '#'.
std::string Container(const std::string& text) {
  TPackCoder coder;
  std::string out;
  coder.CompressString(text, TPackMethod::LH5, out);
  return out;
}

TEST(ContactListFile, ItsLayersTakenApartOneByOne) {
  const std::string listing = ListingText(SampleTables());
  TPackCoder coder;
  const std::string file = EncipherContactList(listing, Password, coder);

  const std::string plain = ContactFileCipher(file, Password, false);
  // Deciphering keeps the length exactly, so the file is nothing but the enciphered text.
  ASSERT_EQ(plain.size(), file.size());  // no header, length or padding
  const std::size_t hash = plain.find('#');
  ASSERT_NE(hash, std::string::npos);
  const std::string checksum = plain.substr(0, hash);
  const std::string payload = plain.substr(hash + 1);
  EXPECT_EQ(checksum, std::to_string(Crc32(payload)));  // unpadded decimal
  // The decimal has no leading zero, and a later test refuses one that does.
  EXPECT_NE(checksum.front(), '0');

  const std::string magic(TPackHeader::MagicBytes.begin(), TPackHeader::MagicBytes.end());
  EXPECT_EQ(payload.substr(0, 8), magic + "LH5");  // an LH5 container
  EXPECT_EQ(payload, Container(listing));
  std::string expanded;
  coder.ExpandString(payload, expanded);
  EXPECT_EQ(expanded, listing);
  EXPECT_EQ(ListingLines(expanded).size(), ListingLineCount);
  EXPECT_TRUE(expanded.ends_with("\r\n"));
}

TEST(ContactListFile, AListWrittenAndReadWithTheSamePasswordGivesTheSameCells) {
  const TContactTables written = SampleTables();
  TPackCoder coder;
  // The passwords are shorter than, longer than and equal to the 24-character one; all three
  // restore every cell.
  for (const std::string& password : {Password, std::string("short"), std::string(40, 'k')}) {
    const auto lines = DecipherContactList(
        EncipherContactList(ListingText(written), password, coder), password, coder);
    ASSERT_TRUE(lines.has_value()) << password;
    TContactTables read = EmptyContactTables();
    ApplyListing(read, *lines);
    for (std::size_t t = 0; t < ContactTableCount; ++t)
      EXPECT_EQ(read[t].Cells, written[t].Cells) << t;
  }
}

// Each of these cases yields an empty optional rather than an exception. The padded case shows
// that the checksum is compared as text, not as a number.
TEST(ContactListFile, AWrongPasswordOrABrokenChecksumReadsAsNothing) {
  TPackCoder coder;
  const std::string good = EncipherContactList(ListingText(SampleTables()), Password, coder);
  const std::string payload = Container(ListingText(SampleTables()));
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x01;

  const struct {
    const char* what;
    std::string file;
    std::string password;
  } cases[] = {
      {"wrong password", good, "another password"},
      {"password cut short", good, Password.substr(0, 23)},
      {"empty file", "", Password},
      {"no #", FileOfPlainText(payload), Password},
      {"wrong checksum", FileOfPlainText(std::to_string(Crc32(payload) ^ 1) + "#" + payload),
       Password},
      {"padded checksum", FileOfPlainText("0" + std::to_string(Crc32(payload)) + "#" + payload),
       Password},
      {"one bit changed", flipped, Password},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(DecipherContactList(c.file, c.password, coder).has_value()) << c.what;
}

// Once the checksum matches, a damaged container throws its EPackError out of DecipherContactList.
// Byte 12 is the archive type. For the changed body byte the error text is not fixed, so only the
// type is checked.
TEST(ContactListFile, ADamagedContainerBehindAGoodChecksumThrowsItsError) {
  const std::string listing = ListingText(SampleTables());
  const std::string payload = Container(listing);
  std::string method = payload, archive = payload, body = payload;
  method.replace(5, 3, "XYZ");
  archive[12] = 1;
  body[body.size() - 3] ^= 0x55;

  const struct {
    const char* what;
    std::string payload;
    std::string error;
  } cases[] = {
      {"unknown method", method, "Unrecognized compression method: \"XYZ\" in header"},
      {"archive type", archive, "Expand can't handle caMulti archive type in compressed header"},
      {"coded bytes", body, ""},  // the decoder's table or the checksum fails
  };
  TPackCoder coder;
  for (const auto& c : cases) {
    try {
      DecipherContactList(FileOfPayload(c.payload), Password, coder);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EPackError& e) {
      if (!c.error.empty()) {
        EXPECT_EQ(std::string(e.what()), c.error) << c.what;
      }
    }
  }
}

// A listing with fewer lines than the tables need throws EContactListError carrying the number of
// lines read. Stored text with no header is read as it stands.
TEST(ContactListFile, AShortListingIsRefusedWithTheNumberOfItsLines) {
  std::vector<std::string> lines = ListingLines(ListingText(SampleTables()));
  lines.pop_back();
  std::string listing;
  for (const std::string& line : lines) listing += line + "\r\n";

  const struct {
    std::string payload;
    const char* error;
  } cases[] = {
      {Container(listing), "List index out of bounds (1151)"},
      {"", "List index out of bounds (0)"},
      {"a\r\nb\r\n", "List index out of bounds (2)"},  // stored data: no container header
      {Container(ListingText(SampleTables()).insert(10 * 4 + 37 + 41, 1, '\0')),
       "List index out of bounds (12)"},  // a character 0 after line 11 ends the listing
  };
  TPackCoder coder;
  for (const auto& c : cases) {
    try {
      DecipherContactList(FileOfPayload(c.payload), Password, coder);
      ADD_FAILURE() << c.error << ": no error";
    } catch (const EContactListError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

// Each test gets its own folder, named by process and test, created in SetUp and removed whole in
// TearDown. Read returns the file's bytes unchanged.
class ContactListDiskTest : public ::testing::Test {
 protected:
  fs::path Folder =
      fs::temp_directory_path() / ("orme-contacts-" + std::to_string(getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path File = Folder / ContactListFileName;

  void SetUp() override { fs::create_directories(Folder); }
  void TearDown() override { fs::remove_all(Folder); }

  std::string Read() const {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(ContactListDiskTest, NoFileReadsAsNoneAndAFileIsReplacedWhole) {
  // A missing file reads as an empty optional, not an error.
  EXPECT_FALSE(ReadContactListFile(File).has_value());
  // A character 0 survives the round trip, and the second write replaces the contents whole.
  WriteContactListFile(File, std::string("first\0contents", 14));
  EXPECT_EQ(ReadContactListFile(File), std::string("first\0contents", 14));
  WriteContactListFile(File, "second");
  EXPECT_EQ(ReadContactListFile(File), "second");
  EXPECT_FALSE(TemporaryLeftBeside(File));
  struct stat status {};
  ASSERT_EQ(::stat(File.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);  // the key store is the owner's alone
}

TEST_F(ContactListDiskTest, AFailedWriteLeavesTheOldFileUntouched) {
  WriteContactListFile(File, "old key store");
  try {
    // While this object is in scope, writing the new file fails. The error names the file, and the
    // old contents stay as they were.
    const FileSizeLimit full;  // the new file cannot be written
    WriteContactListFile(File, "new");
    ADD_FAILURE() << "no error";
  } catch (const EContactListError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Cannot create file \"" + File.string()))
        << e.what();
  }
  EXPECT_EQ(Read(), "old key store");
}

TEST_F(ContactListDiskTest, AFileThatCannotBeReadThrows) {
  // A directory at the file's path is not absence: reading it throws.
  fs::create_directory(File);
  EXPECT_THROW(ReadContactListFile(File), EContactListError);
}

}  // namespace
