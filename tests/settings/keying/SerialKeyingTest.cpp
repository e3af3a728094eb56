// Serial keying: the command filters, the baud-rate text, the mode table and
// what reaches the line of a real pseudo-terminal byte for byte.

#include "settings/SerialKeying.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "tests/support/PseudoTerminal.h"

namespace {

// Records what keying does to the line, RTS included (a pseudo-terminal has
// no RTS line to watch); it takes RTS changes and writes as TakesRts and
// TakesWrites say.
class RecordingLine : public TKeyingLine {
 public:
  bool Active() const override { return Open; }
  bool SetRTS(bool On) override {
    Events.push_back(On ? "RTS+" : "RTS-");
    return TakesRts;
  }
  bool Write(const std::string& Bytes) override {
    Events.push_back("'" + Bytes + "'");
    return TakesWrites;
  }

  bool Open = true;
  bool TakesRts = true;
  bool TakesWrites = true;
  std::vector<std::string> Events;
};

TSerialKeyingSettings Settings(bool rts, bool str, bool hex = false) {
  TSerialKeyingSettings s;
  s.Rts = rts;
  s.Str = str;
  s.Hex = hex;
  s.DownCommand = "tx;1";
  s.UpCommand = "rx;0";
  return s;
}

using Events = std::vector<std::string>;

}  // namespace

TEST(CommandFilters, KeepOnlyTheCharactersOfTheirForm) {
  const struct {
    const char* text;
    bool hex;
    std::string bytes;
  } cases[] = {
      {"tx;1", false, "TX1"},
      {"PttDown!", false, "PTTDOWN"},
      {"a-z 0_9 Z", false, "AZ09Z"},
      {"\xf2\xf5 tx", false, "TX"},  // Cyrillic letters are dropped
      {"", false, ""},
      {";;;", false, ""},
      {"fe fe 0a", true, "\xFE\xFE\x0A"},
      {"abc", true, "\xAB"},  // a last odd digit is dropped
      {"00 ff", true, std::string("\x00\xFF", 2)},
      {"0x1G2", true, "\x01"},  // x and G are no hex digits: "012"
      {"zz", true, ""},
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandBytes(c.text, c.hex), c.bytes) << c.text;
  EXPECT_EQ(AsciiCommandFilter("t x;1"), "TX1");
  EXPECT_EQ(HexCommandToBytes("FE fe"), "\xFE\xFE");
  EXPECT_EQ(HexPairsToBytes("0A1"), "\x0A");
}

TEST(BaudRateText, MatchesARateExactlyOrGives9600) {
  const std::pair<const char*, int> cases[] = {
      {"110", 0}, {"1200", 3},  {"9600", 6},  {"38400", 9}, {"115200", 12}, {"256000", 14},
      {"", 6},    {" 9600", 6}, {"09600", 6}, {"9600 ", 6}, {"abc", 6},     {"1200000", 6},
  };
  for (const auto& [text, index] : cases) EXPECT_EQ(BaudIndexOfText(text), index) << text;
}

TEST(PortChoice, EveryListedSerialPortCounts) {
  for (const char* port :
       {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI-if00-port0", "COM9", "ttyACM3"})
    EXPECT_TRUE(IsSerialPortChoice(port)) << port;
  for (const char* other : {"LPT", "OFF", ""}) EXPECT_FALSE(IsSerialPortChoice(other)) << other;
}

TEST(PortFailureWord, NamesTheCommonReasons) {
  const std::pair<int, const char*> cases[] = {
      {EBUSY, "busy"}, {EACCES, "no permission"}, {EPERM, "no permission"}, {ENOENT, "gone"},
      {EIO, "gone"},   {ENOTTY, "not open"},      {0, "not open"},
  };
  for (const auto& [error, word] : cases) EXPECT_STREQ(PortFailureWord(error), word) << error;
}

// The mode table: what key-down, key-up and the idle state do to the line.
TEST(SerialKeying, ModeTable) {
  const struct {
    bool rts, str;
    Events down, up, idle;
  } cases[] = {
      {true, false, {"RTS+"}, {"RTS-"}, {"RTS-"}},
      {false, true, {"'TX1'"}, {"'RX0'"}, {"RTS-"}},
      {true, true, {"'TX1'"}, {"'RX0'"}, {"RTS-", "RTS+"}},
      {false, false, {}, {}, {"RTS-"}},
  };
  for (const auto& c : cases) {
    RecordingLine line;
    TSerialKeying keying(line);
    const TSerialKeyingSettings s = Settings(c.rts, c.str);
    keying.PTTDown(s);
    EXPECT_TRUE(keying.PTTKeyed());
    EXPECT_EQ(line.Events, c.down) << c.rts << c.str;
    line.Events.clear();
    keying.PTTUp(s);
    EXPECT_FALSE(keying.PTTKeyed());
    EXPECT_EQ(line.Events, c.up) << c.rts << c.str;
    line.Events.clear();
    keying.SetIdleRts(s.Mode());
    EXPECT_EQ(line.Events, c.idle) << c.rts << c.str;
  }
}

TEST(SerialKeying, ReleaseOnlyAfterAKeyDown) {
  RecordingLine line;
  TSerialKeying keying(line);
  keying.PTTUp(Settings(false, true));
  keying.PTTUp(Settings(true, false));
  EXPECT_TRUE(line.Events.empty());
  keying.PTTDown(Settings(false, true));
  keying.PTTUp(Settings(false, true));
  keying.PTTUp(Settings(false, true));  // released already
  EXPECT_EQ(line.Events, (Events{"'TX1'", "'RX0'"}));
}

// A mode changed while keyed must not leave the transmitter on the air: the
// release undoes what the key-down did.
TEST(SerialKeying, ReleaseUndoesTheKeyDownsWayAfterAModeChange) {
  RecordingLine line;
  TSerialKeying keying(line);
  keying.PTTDown(Settings(false, true));
  keying.PTTUp(Settings(true, false));  // "String" unchecked meanwhile
  EXPECT_EQ(line.Events, (Events{"'TX1'", "'RX0'"}));

  line.Events.clear();
  keying.PTTDown(Settings(true, false));
  keying.PTTUp(Settings(true, true));  // String+RTS meanwhile: RTS stays high
  keying.PTTDown(Settings(true, false));
  keying.PTTUp(Settings(false, false));
  EXPECT_EQ(line.Events, (Events{"RTS+", "RTS-", "RTS+", "RTS+", "RTS-"}));
}

// A line that does not take the keying (no RTS line, a command that does
// not go out in time) reads as such: a key-down that failed keyed nothing,
// so no release follows it; a release that failed is tried again.
TEST(SerialKeying, ResultsSayWhetherTheLineTookIt) {
  using R = TKeyingResult;
  const struct {
    const char* what;
    bool rts, str, takesRts, takesWrites;
    R down;
    bool keyed;
  } downs[] = {
      {"RTS refused", true, false, false, true, R::RtsRefused, false},
      {"command not sent", false, true, true, false, R::CommandNotSent, false},
      {"String+RTS keys by command only", true, true, false, true, R::Done, true},
      {"nothing to key", false, false, false, false, R::Done, true},
  };
  for (const auto& c : downs) {
    RecordingLine line;
    line.TakesRts = c.takesRts;
    line.TakesWrites = c.takesWrites;
    TSerialKeying keying(line);
    EXPECT_EQ(keying.PTTDown(Settings(c.rts, c.str)), c.down) << c.what;
    EXPECT_EQ(keying.PTTKeyed(), c.keyed) << c.what;
    if (c.keyed) continue;
    line.Events.clear();
    EXPECT_EQ(keying.PTTUp(Settings(c.rts, c.str)), R::Done) << c.what;
    EXPECT_TRUE(line.Events.empty()) << c.what;
  }

  for (const bool str : {false, true}) {
    RecordingLine line;
    TSerialKeying keying(line);
    const TSerialKeyingSettings s = Settings(!str, str);
    ASSERT_EQ(keying.PTTDown(s), R::Done);
    line.TakesRts = line.TakesWrites = false;
    EXPECT_EQ(keying.PTTUp(s), str ? R::CommandNotSent : R::RtsRefused);
    EXPECT_TRUE(keying.PTTKeyed());
    line.TakesRts = line.TakesWrites = true;
    line.Events.clear();
    EXPECT_EQ(keying.PTTUp(s), R::Done);
    EXPECT_FALSE(keying.PTTKeyed());
    EXPECT_EQ(line.Events, str ? Events{"'RX0'"} : Events{"RTS-"});
  }

  RecordingLine line;
  TSerialKeying keying(line);
  EXPECT_TRUE(keying.SetIdleRts(TSerialKeyingMode::StringRts));
  line.TakesRts = false;
  EXPECT_FALSE(keying.SetIdleRts(TSerialKeyingMode::Rts));
  line.Open = false;
  EXPECT_TRUE(keying.SetIdleRts(TSerialKeyingMode::Rts));  // closing dropped it
}

TEST(SerialKeying, ClosedLineKeepsItsRtsAlone) {
  RecordingLine line;
  line.Open = false;
  TSerialKeying keying(line);
  keying.SetIdleRts(TSerialKeyingMode::StringRts);
  EXPECT_TRUE(line.Events.empty());
}

// On a real line the commands arrive byte for byte, in both forms, and an
// empty command or one the filter empties sends nothing.
TEST(SerialKeyingOnAPseudoTerminal, CommandsArriveByteForByte) {
  PseudoTerminal pty;
  TCustomDummyComPort port;
  port.Port = pty.Slave;
  ASSERT_TRUE(port.Open());
  TComPortLine line(port);
  TSerialKeying keying(line);

  TSerialKeyingSettings ascii = Settings(false, true);
  keying.PTTDown(ascii);
  EXPECT_EQ(pty.Drain(3), "TX1");
  keying.PTTUp(ascii);
  EXPECT_EQ(pty.Drain(3), "RX0");

  TSerialKeyingSettings hex = Settings(true, true, true);
  hex.DownCommand = "fe fe 0a";
  hex.UpCommand = "00 fd";
  keying.PTTDown(hex);
  keying.PTTUp(hex);
  EXPECT_EQ(pty.Drain(5), std::string("\xFE\xFE\x0A\x00\xFD", 5));

  ascii.DownCommand = ";;";
  ascii.UpCommand = "";
  keying.PTTDown(ascii);
  keying.PTTUp(ascii);
  keying.SendCommand("test", false);
  EXPECT_EQ(pty.Drain(4), "TEST");

  // A pseudo-terminal has no RTS line: RTS keying writes nothing and says
  // it did not key.
  EXPECT_EQ(keying.PTTDown(Settings(true, false)), TKeyingResult::RtsRefused);
  EXPECT_EQ(keying.PTTUp(Settings(true, false)), TKeyingResult::Done);
  EXPECT_EQ(pty.Drain(), "");
}
