#include "shared/TIniFile.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryLeft.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  fs::path Folder =
      fs::temp_directory_path() / ("orme-ini-" + std::to_string(getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path File = Folder / "Ormel.ini";

  void SetUp() override { fs::create_directories(Folder); }
  void TearDown() override { fs::remove_all(Folder); }

  void Write(const std::string& text) { std::ofstream(File, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  TIniFile Opened(const std::string& text) {
    Write(text);
    TIniFile ini;
    ini.Open(File);
    return ini;
  }
};

TEST_F(IniFileTest, ReadsAsProfileFilesDo) {
  const TIniFile ini = Opened(
      "\xEF\xBB\xBF[other]\r\nA=wrong\r\n"
      "  [ Quorvantel ]  \r\n"
      "Plain=text\n"
      "  Spaced  =  value with  blanks  \r"
      "Quoted=\" Hellow!\"\r\n"
      "Single='x'\r\n"
      "Lone=\"\r\n"
      "Empty=\r\n"
      "Hex=$1F\r\nHexC=0x10\r\nNeg= -42 \r\nJunk=12abc\r\nHuge=4294967296\r\n"
      "TwoSigns=--5\r\nSignedHex=$-5\r\n"
      "Two=2\r\nZero=0\r\n"
      "A=first\r\nA=second\r\n"
      "garbage \x01\x02 without equals\r\n"
      "[next]\r\nPlain=other section\r\n");
  const char* s = "quorvantel";  // names match without regard to case
  EXPECT_EQ(ini.ReadString(s, "plain", "-"), "text");
  EXPECT_EQ(ini.ReadString(s, "SPACED", "-"), "value with  blanks");
  EXPECT_EQ(ini.ReadString(s, "Quoted", "-"), " Hellow!");
  EXPECT_EQ(ini.ReadString(s, "Single", "-"), "x");
  EXPECT_EQ(ini.ReadString(s, "Lone", "-"), "\"");
  EXPECT_EQ(ini.ReadString(s, "Empty", "-"), "");
  EXPECT_EQ(ini.ReadString(s, "Missing", "default"), "default");
  EXPECT_EQ(ini.ReadString(s, "A", "-"), "first");
  EXPECT_EQ(ini.ReadString("Next", "Plain", "-"), "other section");
  EXPECT_EQ(ini.ReadString("Absent", "Plain", "-"), "-");
  EXPECT_EQ(ini.ReadInteger(s, "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger(s, "HexC", 0), 16);
  EXPECT_EQ(ini.ReadInteger(s, "Neg", 0), -42);
  EXPECT_EQ(ini.ReadInteger(s, "Junk", 7), 7);
  EXPECT_EQ(ini.ReadInteger(s, "Huge", 7), 7);
  EXPECT_EQ(ini.ReadInteger(s, "TwoSigns", 7), 7);
  EXPECT_EQ(ini.ReadInteger(s, "SignedHex", 7), 7);
  EXPECT_EQ(ini.ReadInteger(s, "Plain", 7), 7);
  EXPECT_TRUE(ini.ReadBool(s, "Two", false));
  EXPECT_FALSE(ini.ReadBool(s, "Zero", true));
  EXPECT_TRUE(ini.ReadBool(s, "Missing", true));
  EXPECT_TRUE(ini.ValueExists(s, "Empty"));
  EXPECT_FALSE(ini.ValueExists(s, "Missing"));
  EXPECT_TRUE(ini.LoadError().empty());
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLine) {
  TIniFile ini =
      Opened(std::string("; a comment\r\n[Quorvantel]\r\nWidth=10\r\nUnknown=kept\r\n\r\n"
                         "[Other]\nX=1\nbinary \xFF\x80") +
             '\0' + " line\n");
  ini.WriteInteger("Quorvantel", "width", 20);  // replaced in place, under its own name
  ini.WriteBool("Quorvantel", "RX", true);      // added after the section's last key
  ini.WriteString("Quorvantel", "T1", " Hellow!");
  ini.WriteString("New", "Key", "v");  // a new section at the end
  ini.UpdateFile();
  const std::string expected = std::string(
                                   "; a comment\r\n[Quorvantel]\r\nwidth=20\r\nUnknown=kept\r\n"
                                   "RX=1\r\nT1=\" Hellow!\"\r\n\r\n[Other]\r\nX=1\r\n"
                                   "binary \xFF\x80") +
                               '\0' + " line\r\n[New]\r\nKey=v\r\n";
  EXPECT_EQ(Read(), expected);
  EXPECT_FALSE(ini.Modified());
  EXPECT_FALSE(TemporaryLeftBeside(File));

  TIniFile again;
  again.Open(File);
  EXPECT_EQ(again.ReadString("Quorvantel", "T1", ""), " Hellow!");
  EXPECT_EQ(again.ReadInteger("Quorvantel", "Width", 0), 20);
}

// A value is one line of the file: a text pasted with line breaks into a
// preset or a command edit keeps its first line, and what follows never
// becomes a key or a section of its own.
TEST_F(IniFileTest, AValueWithLineBreaksKeepsItsFirstLine) {
  TIniFile ini = Opened("[Quorvantel]\r\nRX=0\r\n");
  ini.WriteString("Quorvantel", "T1", "first\r\nRX=1\n[Other]\rKey=x");
  ini.WriteString("Quorvantel", "T2", "\nall after a break");
  ini.UpdateFile();
  EXPECT_EQ(Read(), "[Quorvantel]\r\nRX=0\r\nT1=first\r\nT2=\r\n");
}

// A file that begins with the mark keeps it. With a second mark behind the
// first, the first line is no section to a reader; dropping the first mark
// on writing made it one at the next start, and its old value then hid the
// one just written.
TEST_F(IniFileTest, AByteOrderMarkIsWrittenBack) {
  const std::string mark = "\xEF\xBB\xBF";
  for (const std::string& first : {mark, mark + mark}) {
    SCOPED_TRACE(first.size() / 3);
    TIniFile ini = Opened(first + "[Quorvantel]\r\nLeft=1\r\n");
    const bool hidden = first.size() > mark.size();
    EXPECT_EQ(ini.ReadInteger("Quorvantel", "Left", 0), hidden ? 0 : 1);
    ini.WriteInteger("Quorvantel", "Left", 2);
    ini.UpdateFile();
    EXPECT_EQ(Read(), first + (hidden ? "[Quorvantel]\r\nLeft=1\r\n[Quorvantel]\r\nLeft=2\r\n"
                                      : "[Quorvantel]\r\nLeft=2\r\n"));
    TIniFile again;
    again.Open(File);
    EXPECT_EQ(again.ReadInteger("Quorvantel", "Left", 0), 2);
    EXPECT_EQ(again.Text(), ini.Text());
  }
}

TEST_F(IniFileTest, NothingIsWrittenUntilSomethingChanged) {
  TIniFile ini;
  ini.Open(File);  // no file yet: reads as empty
  EXPECT_EQ(ini.ReadInteger("Quorvantel", "Left", 5), 5);
  ini.UpdateFile();
  EXPECT_FALSE(fs::exists(File));
  ini.WriteInteger("Quorvantel", "Left", 5);
  ini.UpdateFile();
  EXPECT_EQ(Read(), "[Quorvantel]\r\nLeft=5\r\n");
  ini.WriteInteger("Quorvantel", "Left", 5);  // the same value: no change
  EXPECT_FALSE(ini.Modified());
}

TEST_F(IniFileTest, AFailedWriteKeepsTheOldFileAndTheChanges) {
  TIniFile ini = Opened("[Quorvantel]\r\nLeft=1\r\n");
  ini.WriteInteger("Quorvantel", "Left", 2);
  {
    const FileSizeLimit full;  // the new file cannot be written
    try {
      ini.UpdateFile();
      FAIL() << "no error";
    } catch (const EIniFileError& e) {
      EXPECT_NE(std::string(e.what()).find(File.string()), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Read(), "[Quorvantel]\r\nLeft=1\r\n");
  // No temporary is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
  EXPECT_TRUE(ini.Modified());
  ini.UpdateFile();
  EXPECT_EQ(Read(), "[Quorvantel]\r\nLeft=2\r\n");
}

TEST_F(IniFileTest, AnUnreadableFileReadsAsEmptyAndIsNeverWrittenOver) {
  fs::create_directory(File);  // a folder where the file should be
  TIniFile ini;
  ini.Open(File);
  EXPECT_EQ(ini.ReadInteger("Quorvantel", "Left", 3), 3);
  EXPECT_NE(ini.LoadError().find(File.string()), std::string::npos) << ini.LoadError();
  ini.WriteInteger("Quorvantel", "Left", 4);
  EXPECT_THROW(ini.UpdateFile(), EIniFileError);
  EXPECT_TRUE(fs::is_directory(File));
  EXPECT_FALSE(TemporaryLeftBeside(File));
}

TEST_F(IniFileTest, SectionLinesWithTheirNumbers) {
  const TIniFile ini = Opened(
      "\xEF\xBB\xBFTop=outside\r\n"
      "[network]\n"
      "; Comment=not a key\r\n"
      "\r\n"
      "  # also a comment\r\n"
      " Name = \" quoted \" \r\n"
      "no equals here\r"
      "Other=x\n"
      "[Next]\nName=later\n");
  EXPECT_TRUE(ini.SectionExists("Network"));
  EXPECT_TRUE(ini.SectionExists("next"));
  EXPECT_FALSE(ini.SectionExists("Absent"));
  EXPECT_FALSE(ini.ValueExists("Network", "; Comment"));
  const auto lines = ini.ReadSectionLines("NETWORK");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Number, 6u);
  EXPECT_TRUE(lines[0].IsKey);
  EXPECT_EQ(lines[0].Key, "Name");
  EXPECT_EQ(lines[0].Value, " quoted ");
  EXPECT_EQ(lines[1].Number, 7u);
  EXPECT_FALSE(lines[1].IsKey);
  EXPECT_EQ(lines[2].Number, 8u);
  EXPECT_EQ(lines[2].Key, "Other");
  EXPECT_TRUE(ini.ReadSectionLines("Absent").empty());
}

// The file searched line by line at every look-up, as a reader of profile
// files does: the first "[Name]" line of the section, the first line of the
// section whose name before "=" is the key, the section's end after its
// last line that is not blank. The index must find the same lines.
class LineByLineProfile {
 public:
  explicit LineByLineProfile(const std::string& text) {
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find("\r\n", start);
      Lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
  }

  // The value a reader gets, "-" for none.
  std::string Read(std::string_view section, std::string_view key) const {
    const Place place = Find(section, key);
    if (place.Key == Lines.size()) return "-";
    std::string_view value =
        Trim(std::string_view(Lines[place.Key]).substr(Lines[place.Key].find('=') + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }

  void Write(std::string_view section, std::string_view key, const std::string& value) {
    const std::string line = std::string(key) + "=" + value;
    const Place place = Find(section, key);
    if (place.Key != Lines.size()) {
      Lines[place.Key] = line;
    } else if (place.Section != Lines.size()) {
      Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(place.End), line);
    } else {
      Lines.push_back("[" + std::string(section) + "]");
      Lines.push_back(line);
    }
  }

  std::string Text() const {
    std::string text;
    for (const std::string& line : Lines) text += line + "\r\n";
    return text;
  }

 private:
  struct Place {
    std::size_t Section, End, Key;
  };

  static std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view()
                                           : s.substr(first, s.find_last_not_of(" \t") - first + 1);
  }

  Place Find(std::string_view section, std::string_view key) const {
    Place place{Lines.size(), Lines.size(), Lines.size()};
    std::size_t i = 0;
    for (; i < Lines.size(); ++i) {
      const std::string_view line = Trim(Lines[i]);
      if (line.starts_with('[') &&
          SameIniName(Trim(line.substr(1, std::min(line.find(']'), line.size()) - 1)), section))
        break;
    }
    if (i == Lines.size()) return place;
    place.Section = i;
    place.End = i + 1;
    for (++i; i < Lines.size(); ++i) {
      const std::string_view line = Trim(Lines[i]);
      if (line.empty()) continue;
      if (line.front() == '[') break;
      place.End = i + 1;
      const std::size_t equals = line.find('=');
      if (place.Key == Lines.size() && line.front() != ';' && line.front() != '#' &&
          equals != std::string_view::npos && !key.empty() &&
          SameIniName(Trim(line.substr(0, equals)), key))
        place.Key = i;
    }
    return place;
  }

  std::vector<std::string> Lines;
};

// Odd files, written to through every kind of name, key names that read
// as sections or comments among them: the same lines are found, read and
// replaced as by a search of the whole file at every look-up.
TEST_F(IniFileTest, TheIndexFindsWhatASearchOfEveryLineFinds) {
  using namespace std::string_literals;
  const std::vector<std::string> files = {
      "",
      "Key=outside\r\n[A]\r\nk=1\r\n[a]\r\nk=2\r\nj=3\r\n",
      "[A]\r\nK=1\r\nk=2\r\n; c\r\n\r\n  \t\r\n[B]\r\n\r\n",
      "[A\r\n k = 1 \r\n[ a ]x\r\nj=\"q\"\r\n[]\r\n=no key\r\n[\r\nk=in [\r\n",
      "[B]\r\n\0=z\r\n]\r\n[A]junk\r\n# k=2\r\n  ;k=3\r\nj='x'\r\n"s,
  };
  const std::vector<std::string> sections = {"A", "a", "B", "", "New", "[x", " a "};
  const std::vector<std::string> keys = {"k",    "K",  "j",  "new", "",
                                         "[odd", " k", ";c", "a=b", "Key"};
  for (std::size_t f = 0; f < files.size(); ++f) {
    SCOPED_TRACE("file " + std::to_string(f));
    TIniFile ini = Opened(files[f]);
    LineByLineProfile plain(ini.Text());
    int written = 0;
    for (const std::string& section : sections) {
      for (const std::string& key : keys) {
        SCOPED_TRACE("[" + section + "] " + key);
        ASSERT_EQ(ini.ReadString(section, key, "-"), plain.Read(section, key));
        const std::string value = "v" + std::to_string(++written);
        ini.WriteString(section, key, value);
        plain.Write(section, key, value);
        ASSERT_EQ(ini.Text(), plain.Text());
      }
    }
    for (const std::string& section : sections)
      for (const std::string& key : keys)
        EXPECT_EQ(ini.ReadString(section, key, "-"), plain.Read(section, key));
  }
}

}  // namespace
