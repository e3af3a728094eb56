#include "shared/NetworkKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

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

TEST_F(NetworkKeysFile, RefusesDamagedFilesWithTheFault) {
  const std::string good1 = "BuiltInKeyWord1=" + Word1 + "\n";
  const std::string good2 = "BuiltInKeyWord2=" + Word2 + "\n";
  const std::string goodP = "DefaultContactListPassword=" + Password + "\n";
  const struct {
    std::string text;
    std::string fault;
  } cases[] = {
      {good1 + good2, "DefaultContactListPassword is missing"},
      {good1 + good2 + goodP + good1, "line 4: BuiltInKeyWord1 is given twice"},
      {"BuiltInKeyWord1=" + Word1 + " \n" + good2 + goodP, "must have 32 characters, not 33"},
      {good1 + good2 + "DefaultContactListPassword=short\n", "must have 24 characters, not 5"},
      {good1 + "BuiltInKeyWord3=x\n", "line 2: unknown name \"BuiltInKeyWord3\""},
      {good1 + "garbage\n", "line 2: expected Name=Value"},
  };
  for (const auto& c : cases)
    EXPECT_NE(ErrorOf(c.text).find(c.fault), std::string::npos) << ErrorOf(c.text);
}

TEST_F(NetworkKeysFile, MissingFileIsNamed) {
  try {
    LoadNetworkKeys(File);
    FAIL() << "no error";
  } catch (const ENetworkKeysError& e) {
    EXPECT_NE(std::string(e.what()).find(File.string()), std::string::npos);
  }
}

TEST(NetworkKeysTemplate, ShippedTemplateIsValid) {
  const TNetworkKeys keys = LoadNetworkKeys(
      (fs::path(ORME_TEST_DATA) / "../../../app" / NetworkKeysFileName).lexically_normal());
  EXPECT_EQ(keys.BuiltInKeyWord1.size(), 32u);
}

}  // namespace
