/*
 * Tests how the modem settings are read from and written to a TIniFile. Each test gets its own
 * temporary folder, named by process id and test name. `Opened` writes the raw text there and
 * opens it, and `Read` returns the bytes that actually reached disk. The tests check that defaults
 * and all 58 keys come back as text in table order, that bad values come into range, and that a
 * write without bounds keeps the stored window. They also check what `StoreDefaultPasswordInUse`
 * keeps when a write fails, and that fuzzed files replay. Each test reads before it writes.
 */
#include "shared/ModemSettings.h"

#include "shared/ModemConst.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SettingsKeyTable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Autoanswer is written ahead of the rest because it is the first key of the expected section
// text; withBounds is passed through unchanged.
void WriteAll(TIniFile& ini, const TModemSettings& s, bool withBounds = true) {
  WriteAutoanswer(ini, s.Autoanswer);
  WriteModemSettings(ini, s, withBounds);
}

class ModemSettingsTest : public ::testing::Test {
 protected:
  // The process id and test name keep parallel runs and separate tests out of each other's files;
  // TearDown removes the whole folder.
  fs::path Folder =
      fs::temp_directory_path() / ("orme-modem-settings-" + std::to_string(getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path File = Folder / SettingsFileName;

  void SetUp() override { fs::create_directories(Folder); }
  void TearDown() override { fs::remove_all(Folder); }

  // The text is written in binary so "\r\n" stays as given; the temporary stream closes at the end
  // of the statement, before Open reads the file.
  TIniFile Opened(const std::string& text) {
    std::ofstream(File, std::ios::binary) << text;
    TIniFile ini;
    ini.Open(File);
    return ini;
  }
  std::string Read() const {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(ModemSettingsTest, ANewFileListsEveryKeyWithItsDefaultInOrder) {
  // Checking the count first makes a key added to or dropped from the table fail here plainly,
  // before the text comparison.
  ASSERT_EQ(DefaultSettingsKeys().size(), 58u);
  TIniFile ini;
  ini.Open(File);
  // The file does not exist yet, so reading gives the defaults, and writing them must produce
  // every key with its default in table order.
  WriteAll(ini, ReadModemSettings(ini));
  EXPECT_EQ(ini.Text(), SettingsSectionText(DefaultSettingsKeys()));
}

TEST_F(ModemSettingsTest, EveryKeyRoundTrips) {
  // These 31 keys, 9 T presets, 9 A answers and the 9 keys of the tail make the 58 keys, in the
  // order the writer emits them.
  SettingsKeyList keys = {
      {"Autoanswer", "1"},   {"Left", "-20"},
      {"Top", "35"},         {"Width", "900"},
      {"Height", "400"},     {"SMSHeight", "77"},
      {"Group", "12"},       {"For", "500"},
      {"CallSign", "3"},     {"WInDevice", "2"},
      {"WOutDevice", "4"},   {"AutoSaveLog", "1"},
      {"WtfRange", "2"},     {"AnswStr", "QSL \xCF\xF0\xE8\xE2\xE5\xF2"},
      {"Protcol", "64"},     {"PTTControl", "5"},
      {"Waterfall", "1"},    {"RXPerception", "87"},
      {"BaudRate", "9"},     {"CbRTS", "0"},
      {"CbStr", "1"},        {"PTTDn", "FE FE 0A"},
      {"PTTUp", "fe fe 0b"}, {"PTTTest", "\" x \""},
      {"ShowVector", "0"},   {"SpectrWidth", "300"},
      {"ASCII", "0"},        {"HEX", "1"},
      {"UseTimeSync", "1"},  {"VOX", "1"},
      {"Volume", "255"},
  };
  for (int i = 1; i <= 9; ++i)
    keys.push_back({"T" + std::to_string(i), "Preset " + std::to_string(i)});
  for (int i = 1; i <= 9; ++i)
    keys.push_back({"A" + std::to_string(i), "Answer " + std::to_string(i)});
  const SettingsKeyList tail = {
      {"AtnNum", "9"},
      {"AllCall", "1"},
      {"BeaconDelay", "3600"},
      {"SimulationStability", "1"},
      {"DisableAllCall", "1"},
      {"Sharpen", "0"},
      {"AWS", "0"},
      {"DefWord", "0"},
      {"RX", "1"},
  };
  keys.insert(keys.end(), tail.begin(), tail.end());
  ASSERT_EQ(keys.size(), 58u);

  TIniFile ini = Opened(SettingsSectionText(keys));
  const TModemSettings s = ReadModemSettings(ini);
  // The quoted value loses its quotes but keeps its inner blanks, and is quoted again on writing,
  // since the output equals the input.
  EXPECT_EQ(s.PTTTest, " x ");
  EXPECT_EQ(s.Protcol, ProtocolMorse);
  TIniFile fresh;
  fresh.Open(Folder / "fresh.ini");
  WriteAll(fresh, s);
  EXPECT_EQ(fresh.Text(), SettingsSectionText(keys));
  WriteAll(ini, s);
  // Writing the same values over the file they came from must leave it unmodified, so no rewrite
  // follows.
  EXPECT_FALSE(ini.Modified());
}

TEST_F(ModemSettingsTest, AMaximizedWindowLeavesItsBoundsAsTheyWere) {
  TIniFile ini = Opened(
      "[Quorvantel]\r\nLeft=5\r\nTop=6\r\nWidth=700\r\nHeight=300\r\n"
      "SMSHeight=44\r\nRX=0\r\n");
  TModemSettings s = ReadModemSettings(ini);
  // These are a maximized window's values; the write below passes false for the bounds.
  s.Left = s.Top = 0;
  s.Width = 1920;
  s.Height = 1080;
  s.SMSHeight = 500;
  s.RX = true;
  WriteModemSettings(ini, s, false);
  // Left, Top, Width, Height and SMSHeight keep the stored 5, 6, 700, 300 and 44, while RX, which
  // is not a bound, is still written.
  const TModemSettings again = ReadModemSettings(ini);
  EXPECT_EQ(again.Left, 5);
  EXPECT_EQ(again.Top, 6);
  EXPECT_EQ(again.Width, 700);
  EXPECT_EQ(again.Height, 300);
  EXPECT_EQ(again.SMSHeight, 44);
  EXPECT_TRUE(again.RX);
}

// Values the program cannot use come into range; what is no number, or too
// large for one, gives the default.
TEST_F(ModemSettingsTest, ValuesComeIntoRangeWhenRead) {
  // A member pointer lets one table check different int fields. The limits are: BeaconDelay 1 to
  // 3600 with default 15, RXPerception 20 to 100 with default 50, Left and Top within -32768 to
  // 32767, and Width and Height at least 0.
  const struct {
    const char* line;
    int TModemSettings::*field;
    int expected;
  } cases[] = {
      {"Protcol=7", &TModemSettings::Protcol, ProtocolV20},
      {"Protcol=255", &TModemSettings::Protcol, ProtocolV20},  // the test tone
      {"Protcol=-1", &TModemSettings::Protcol, ProtocolV20},
      {"Protcol=257", &TModemSettings::Protcol, ProtocolV21},  // its lowest 8 bits
      {"Protcol=2", &TModemSettings::Protcol, ProtocolV22},
      {"BeaconDelay=0", &TModemSettings::BeaconDelay, 1},
      {"BeaconDelay=-30", &TModemSettings::BeaconDelay, 1},
      {"BeaconDelay=5000", &TModemSettings::BeaconDelay, 3600},
      {"BeaconDelay=99999999999", &TModemSettings::BeaconDelay, 15},
      {"WtfRange=-1", &TModemSettings::WtfRange, 0},
      {"WtfRange=3", &TModemSettings::WtfRange, 2},
      {"RXPerception=10", &TModemSettings::RXPerception, 20},
      {"RXPerception=101", &TModemSettings::RXPerception, 100},
      {"RXPerception=fifty", &TModemSettings::RXPerception, 50},
      {"SMSHeight=\x01\x02\xFF", &TModemSettings::SMSHeight, 30},
      {"Left=2147483647", &TModemSettings::Left, 32767},
      {"Top=2147483647", &TModemSettings::Top, 32767},
      {"Left=-2147483648", &TModemSettings::Left, -32768},
      {"Top=-40000", &TModemSettings::Top, -32768},
      {"Top=-32768", &TModemSettings::Top, -32768},
      {"Width=2147483647", &TModemSettings::Width, 32767},
      {"Height=32768", &TModemSettings::Height, 32767},
      {"Width=-1", &TModemSettings::Width, 0},
      {"Height=-2147483648", &TModemSettings::Height, 0},
  };
  for (const auto& c : cases) {
    // Each case is a fresh file holding one line under the section, so every other field keeps its
    // default.
    const TIniFile ini = Opened(std::string("[Quorvantel]\r\n") + c.line + "\r\n");
    EXPECT_EQ(ReadModemSettings(ini).*c.field, c.expected) << c.line;
  }
}

TEST_F(ModemSettingsTest, ADamagedFileGivesTheDefaults) {
  std::string garbage;
  // The bytes come from a fixed formula rather than a random source, so a failure repeats the same
  // way.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) & 0xFF);
  const TIniFile ini = Opened(garbage);
  const TModemSettings s = ReadModemSettings(ini);
  EXPECT_EQ(s.T[0], " Hellow!");
  EXPECT_EQ(s.BeaconDelay, 15);
  EXPECT_TRUE(s.DefWord);
}

TEST_F(ModemSettingsTest, ListIndicesOutsideTheirListAreTheFirstItem) {
  const TIniFile ini = Opened("[Quorvantel]\r\nCallSign=-1\r\nGroup=3\r\nFor=4\r\n");
  // With 4 items, 4 and -1 fall outside 0 to 3 and give 0, while 3 is kept; a missing key and an
  // empty list also give 0.
  EXPECT_EQ(ReadListIndex(ini, "CallSign", 5), 0);
  EXPECT_EQ(ReadListIndex(ini, "Group", 4), 3);
  EXPECT_EQ(ReadListIndex(ini, "For", 4), 0);
  EXPECT_EQ(ReadListIndex(ini, "Absent", 4), 0);
  EXPECT_EQ(IndexInList(0, 0), 0);
}

TEST_F(ModemSettingsTest, DefWordIsWrittenWhenItChanges) {
  TSharedState shared;
  shared.IniFile = Opened("[Quorvantel]\r\nT1=mine\r\n");
  // Storing false writes DefWord=0 to disk at once, after the keys already there.
  StoreDefaultPasswordInUse(shared, false);
  EXPECT_FALSE(shared.DefaultPasswordInUse);
  EXPECT_EQ(Read(), "[Quorvantel]\r\nT1=mine\r\nDefWord=0\r\n");

  {
    // The limit holds only inside this block, so later writes succeed again.
    const FileSizeLimit full;  // the file cannot be written now
    // Back to the default password, stored before the contact file is
    // written with it: a failure changes nothing.
    EXPECT_THROW(StoreDefaultPasswordInUse(shared, true), EIniFileError);
    EXPECT_FALSE(shared.DefaultPasswordInUse);
  }
  // After the failed store, the flush writes the same file as before, so the failure left no
  // DefWord=1 pending.
  shared.IniFile.UpdateFile();
  EXPECT_EQ(Read(), "[Quorvantel]\r\nT1=mine\r\nDefWord=0\r\n");

  // Away from it, after the contact file took the new password: the change
  // stays and goes with the next write.
  StoreDefaultPasswordInUse(shared, true);
  {
    const FileSizeLimit full;
    // Going away from the default, the flag changes even though the write throws, and the pending
    // value is written by the next flush.
    EXPECT_THROW(StoreDefaultPasswordInUse(shared, false), EIniFileError);
    EXPECT_FALSE(shared.DefaultPasswordInUse);
  }
  shared.IniFile.UpdateFile();
  EXPECT_EQ(Read(), "[Quorvantel]\r\nT1=mine\r\nDefWord=0\r\n");
}

// Settings files kept from fuzzing the readers, in the fuzzer's form: byte 0
// mod 3 puts the rest after nothing, a "[Quorvantel]" or a "[Network]" line.
// Each must give a record in range that reads back as written into its file,
// and the file so written must read back line for line.
TEST_F(ModemSettingsTest, FuzzedFilesReplay) {
  // The first byte chooses one of the three starts; it is cast to unsigned char so that bytes
  // above 0x7F cannot index negatively.
  const std::string starts[] = {"", "[Quorvantel]\r\n", "[Network]\r\n"};
  int replayed = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(ORME_TEST_DATA) / "settings_file-regressions")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An empty file would have no first byte to choose the start.
    ASSERT_FALSE(input.empty());
    TIniFile ini = Opened(starts[static_cast<unsigned char>(input[0]) % 3] + input.substr(1));
    const TModemSettings settings = ReadModemSettings(ini);
    EXPECT_GE(settings.BeaconDelay, 1);
    EXPECT_LE(settings.BeaconDelay, 3600);
    WriteModemSettings(ini, settings, true);
    // The record written must read back equal, field by field.
    EXPECT_EQ(ReadModemSettings(ini), settings);
    const std::string text = ini.Text();
    // Reopening the written text must give the same text, so the writer's output is stable under
    // another parse.
    EXPECT_EQ(Opened(text).Text(), text);
    ++replayed;
  }
  // An empty regression folder would otherwise pass without replaying anything.
  EXPECT_GT(replayed, 0);
}

}  // namespace
