/*
 * Tests `LoadNetworkKeys`, which reads the [Network] section of a file into three values of fixed
 * length, or throws `ENetworkKeysError` with a message naming the fault. The fixture writes raw
 * bytes to a file named by process id and test, and `ErrorOf` turns a load into its message. The
 * tests check byte-exact values, the profile-file leniencies, faults with their line numbers, a
 * missing file, and the template shipped with the app.
 */
#include "shared/NetworkKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The lengths 32, 32 and 24 are what the loader demands, as the "must have 32 characters" and "24
// characters" faults show.
const std::string Word1(32, '1');
const std::string Word2 = "Word two with blanks and \xC0\xC1\xC2 ...";  // 32 bytes
const std::string Password(24, 'p');

class NetworkKeysFile : public ::testing::Test {
 protected:
  fs::path File = fs::temp_directory_path() /
                  ("orme-network-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
  void TearDown() override { fs::remove(File); }
  void Write(const std::string& text) { std::ofstream(File, std::ios::binary) << text; }
  // A load that succeeds gives "no error", so a search for the expected fault fails visibly.
  std::string ErrorOf(const std::string& text) {
    Write(text);
    try {
      LoadNetworkKeys(File);
    } catch (const ENetworkKeysError& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(NetworkKeysFile, ReadsValuesByteForByte) {
  ASSERT_EQ(Word2.size(), 32u);
  Write("; comment\r\n# another\r\n\r\n[Network]\r\nDefaultContactListPassword=" + Password +
        "\r\nBuiltInKeyWord1=" + Word1 + "\r\nBuiltInKeyWord2=" + Word2 + "\r\n");
  const TNetworkKeys keys = LoadNetworkKeys(File);
  EXPECT_EQ(keys.BuiltInKeyWord1, Word1);
  EXPECT_EQ(keys.BuiltInKeyWord2, Word2);
  EXPECT_EQ(keys.DefaultContactListPassword, Password);
}

// What ordinary editors and habits produce reads as a profile file reads.
TEST_F(NetworkKeysFile, AcceptsWhatProfileFilesAccept) {
  // This text has a byte-order mark, a section name in other case with blanks, names in other
  // case, tabs and blanks around "=", quoted values, an indented comment and a later [Other]
  // section, all of which must be accepted.
  Write(
      "\xEF\xBB\xBF; saved by an editor with a byte-order mark\n"
      "  [ network ]  \n"
      "builtinkeyword1 = " +
      Word1 +
      "  \n"
      "\tBuiltInKeyWord2\t=\t\"" +
      Word2 +
      "\"\n"
      "   # an indented comment = not a key\n"
      "DefaultContactListPassword= \"  " +
      Password.substr(2) +
      "\"\r\n"
      "[Other]\nAnything=else\n");
  const TNetworkKeys keys = LoadNetworkKeys(File);
  EXPECT_EQ(keys.BuiltInKeyWord1, Word1);
  EXPECT_EQ(keys.BuiltInKeyWord2, Word2);
  // Blanks inside the quotes are kept and count toward the length: 2 blanks and 22 letters make
  // the 24.
  EXPECT_EQ(keys.DefaultContactListPassword, "  " + Password.substr(2));
}

TEST_F(NetworkKeysFile, RefusesDamagedFilesWithTheFault) {
  const std::string section = "[Network]\n";
  const std::string good1 = "BuiltInKeyWord1=" + Word1 + "\n";
  const std::string good2 = "BuiltInKeyWord2=" + Word2 + "\n";
  const std::string goodP = "DefaultContactListPassword=" + Password + "\n";
  const struct {
    std::string text;
    std::string fault;
  } cases[] = {
      {section + good1 + good2, "DefaultContactListPassword is missing"},
      {section + good1 + good2 + goodP + good1, "line 5: BuiltInKeyWord1 is given twice"},
      {section + good1 + good2 + goodP + "builtinkeyword2=" + Word2 + "\n",
       "line 5: BuiltInKeyWord2 is given twice"},
      {section + "BuiltInKeyWord1=\"" + Word1 + " \"\n" + good2 + goodP,
       "line 2: BuiltInKeyWord1 must have 32 characters, not 33"},
      {section + good1 + good2 + "DefaultContactListPassword=short\n",
       "must have 24 characters, not 5"},
      {section + good1 + "BuiltInKeyWord3=x\n", "line 3: unknown name \"BuiltInKeyWord3\""},
      {section + good1 + "garbage\n", "line 3: expected Name=Value"},
      // Keys outside the section are not the network's.
      {good1 + good2 + goodP, "there is no section [Network]"},
      {good1 + section + good2 + goodP, "BuiltInKeyWord1 is missing"},
  };
  // ErrorOf is called again only to show the message; it rewrites the file with the same text.
  for (const auto& c : cases)
    EXPECT_NE(ErrorOf(c.text).find(c.fault), std::string::npos) << ErrorOf(c.text);
}

TEST_F(NetworkKeysFile, MissingFileIsNamed) {
  try {
    LoadNetworkKeys(File);
    FAIL() << "no error";
  } catch (const ENetworkKeysError& e) {
    // The message must contain the file's path, since the file was never written.
    EXPECT_NE(std::string(e.what()).find(File.string()), std::string::npos);
  }
}

TEST(NetworkKeysTemplate, ShippedTemplateIsValid) {
  // The shipped file sits three levels above the test data, under app; loading it throws on any
  // fault.
  const TNetworkKeys keys = LoadNetworkKeys(
      (fs::path(ORME_TEST_DATA) / "../../../app" / NetworkKeysFileName).lexically_normal());
  EXPECT_EQ(keys.BuiltInKeyWord1.size(), 32u);
}

}  // namespace
