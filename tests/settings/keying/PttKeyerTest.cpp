// The PTT keyer on its own, over a real pseudo-terminal and LPT1 in memory:
// what it keyed on one port is released after the choice has moved to
// another, and its end releases every port it left keyed.

#include "settings/TPttKeyer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/support/MemoryLptPort.h"
#include "tests/support/PseudoTerminal.h"

namespace {

// A keyer whose serial port is the pseudo-terminal, keyed by command
// strings, and whose parallel port is Lpt.
struct KeyerOnTwoPorts {
  PseudoTerminal Pty;
  std::shared_ptr<MemoryLptRegisters> Lpt = std::make_shared<MemoryLptRegisters>();
  TModemSettings Options;
  std::unique_ptr<TPttKeyer> Keyer = std::make_unique<TPttKeyer>(Options);

  KeyerOnTwoPorts() {
    Options.CbRTS = false;
    Options.CbStr = true;
    Options.PTTDn = "tx1";
    Options.PTTUp = "tx0";
    Choose(0);
    Keyer->SerialPort.Port = Pty.Slave;
    Keyer->OpenSerialPort();
    Keyer->LptPort = ConnectMemoryLpt(Lpt);
    Keyer->LptPresent = true;
    Keyer->LptPortId = LptPort1;
  }
  // The item of the port list that keys in Mode: 0 the pseudo-terminal, 1
  // the parallel port, -1 none.
  void Choose(std::int32_t Mode) {
    Options.PTTControlName = Mode == 0 ? Pty.Slave : Mode == 1 ? "LPT" : "OFF";
  }
  // Both ports keyed: the serial one first, then the choice moved to LPT.
  void KeyBoth() {
    Choose(0);
    ASSERT_TRUE(Keyer->Key(true).Fault.empty());
    ASSERT_EQ(Pty.Drain(3), "TX1");
    Choose(1);
    ASSERT_TRUE(Keyer->Key(true).Fault.empty());
    ASSERT_TRUE(LptKeyed());
  }
  bool LptKeyed() const { return (Lpt->Control & 0x05) == 0x05 && (Lpt->Data & 0x02) != 0; }
  bool LptReleased() const { return (Lpt->Control & 0x05) == 0 && (Lpt->Data & 0x22) == 0; }
};

}  // namespace

// A release acts on every port still keyed, whichever is chosen now; once
// released, a release has nothing left to do, and "OFF" keys nothing.
TEST(PttKeyer, ReleaseUndoesEveryPortKeyedWhateverTheChoice) {
  for (const std::int32_t chosenAtRelease : {-1, 0, 1}) {
    KeyerOnTwoPorts k;
    k.KeyBoth();
    k.Choose(chosenAtRelease);
    const TPttOutcome released = k.Keyer->Key(false);
    EXPECT_TRUE(released.Acted) << chosenAtRelease;
    EXPECT_TRUE(released.Fault.empty()) << released.Fault;
    EXPECT_EQ(k.Pty.Drain(3), "TX0") << chosenAtRelease;
    EXPECT_TRUE(k.LptReleased()) << chosenAtRelease;
    EXPECT_FALSE(k.Keyer->PTTKeyed());

    k.Choose(-1);
    EXPECT_FALSE(k.Keyer->Key(false).Acted);
    EXPECT_FALSE(k.Keyer->Key(true).Acted);
    EXPECT_EQ(k.Pty.Drain(), "");
  }
}

// The program's end with the transmitter keyed: the transceiver is told to
// let go on its serial port and the parallel lines are released, before
// either port closes.
TEST(PttKeyer, ItsEndReleasesWhatIsStillKeyed) {
  KeyerOnTwoPorts k;
  k.KeyBoth();
  k.Lpt->Writes.clear();
  k.Keyer.reset();
  EXPECT_EQ(k.Pty.Drain(3), "TX0");
  const std::vector<MemoryLptRegisters::Write> released{{2, 0x04}, {2, 0x00}, {0, 0x00}};
  ASSERT_GE(k.Lpt->Writes.size(), released.size());
  EXPECT_TRUE(std::equal(released.begin(), released.end(), k.Lpt->Writes.begin()));
}
