#pragma once

// A station ready to send, for the transmit path and keying tests: the
// windows on a clock of the test's own, the network's keys, a call sign, a
// group and an addressee with their key words, the transmitter keyed
// through LPT1 in memory and sound on ALSA's "null" device. What it sends
// can be decoded as the addressee would (Receiver, Decode), and modal boxes
// are answered and remembered as they come (Boxes).

#include <QTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/MessageEditing.h"
#include "app/Transmitter.h"
#include "coding/DecodeFrame.h"
#include "coding/RunLengths.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/support/FrameDifference.h"
#include "tests/support/MemoryLptPort.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "widgets/Cp1251.h"

namespace transmit_bench {

inline const std::string CallSign = "RK3ABC";
inline const std::string GroupName = "Group One";
inline const std::string Addressee = "UA9XYZ";
inline const std::string GroupWord = "group-one key word";
inline const std::string PersonalWord = "personal word of UA9XYZ";
inline const std::string SyncWord = "Sync Word";

// 2026-12-15 18:28:48 UTC: 46371.77 days since 1899-12-30.
inline constexpr std::int64_t StartMs = 1'797'359'328'000;
inline constexpr double StartDays = 46371.77;
inline const std::string StartStamp = "4637177000";

// The symbols of a keying stream, told by their run lengths.
inline std::string SymbolsOf(const ByteArray& Keying, std::uint8_t Protocol) {
  std::string symbols;
  for (std::size_t i = 0; i < Keying.size();) {
    std::size_t end = i;
    while (end < Keying.size() && Keying[end] == Keying[i]) ++end;
    for (char s : FrameSymbolAlphabet)
      if (SymbolRunLength(s, Protocol) == static_cast<std::int32_t>(end - i)) symbols += s;
    i = end;
  }
  return symbols;
}

// Rx is the accepted frame of Sent, every field intact. QCOMPARE returns
// from the calling function on a mismatch: call it as the last check of a
// case, or follow it with if (QTest::currentTestFailed()) return.
inline void CompareFrame(const TRxFrame& Rx, const TProtocol& Sent) {
  QVERIFY(Rx.Status == TRxFrameStatus::Accepted);
  QCOMPARE(FrameDifference(Rx, Sent), std::string());
}

class TransmitBench {
 public:
  // DefaultPcm: the ALSA definition of the sound device (device 0).
  explicit TransmitBench(const std::string& DefaultPcm = "type null")
      : Modem("transmit", ModemSetup{.AlsaDefault = DefaultPcm,
                                     .Prepare = [this](TSharedState& state) { Prepare(state); },
                                     .Show = false}) {
    AddressingWidgets& a = Form().Controls().Addressing;
    a.cbCallSign->addItem(FromCp1251(CallSign));
    a.cbCallSign->setCurrentIndex(1);
    a.cbGroup->addItem(FromCp1251(GroupName));
    a.cbFor->addItem(FromCp1251(Addressee));
    Settings().EditSyncWord->setText(FromCp1251(SyncWord));
    Keyer().LptPort = ConnectMemoryLpt(Lpt);
    Keyer().LptPresent = true;
    Keyer().LptPortId = LptPort1;
    Shared.Options.PTTControlName = "LPT";
  }

  // A transmission still under way ends before the windows go.
  ~TransmitBench() {
    if (Form().Engine().TxActive) Form().Engine().StopTransmission();
  }
  TransmitBench(const TransmitBench&) = delete;
  TransmitBench& operator=(const TransmitBench&) = delete;

  TMainModemForm& Form() { return Modem.Form(); }
  // Shows the main window as the operator finds it: on the screen and active.
  bool Show() {
    Modem.Show();
    return Modem.Exposed;
  }
  Transmitter& Tx() { return Form().Transmit(); }
  TPttKeyer& Keyer() { return Form().Keyer(); }
  AddressingControls& Addressing() { return Form().Addressing(); }
  TransmitWidgets& W() { return Form().Controls().Transmit; }
  TSettingsForm& Settings() { return Modem.Settings(); }

  void SetMemo(const std::string& Text) {
    Form().Controls().Editing.MemoSMS->setPlainText(FromCp1251(Text));
  }
  void SetAddressing(int Group, int For, bool SimulationStability) {
    Form().Controls().Addressing.cbGroup->setCurrentIndex(Group);
    Form().Controls().Addressing.cbFor->setCurrentIndex(For);
    Settings().cbSimulationStability->setChecked(SimulationStability);
  }
  // The transmitter's lines on LPT1 (control bits 0 and 2, data bit 1).
  bool LptKeyed() const { return (Lpt->Control & 0x05) == 0x05 && (Lpt->Data & 0x02) != 0; }
  bool LptReleased() const { return (Lpt->Control & 0x05) == 0 && (Lpt->Data & 0x22) == 0; }

  // The addressee's station: its group and call sign are the sender's
  // group and addressee, with the same key words.
  TRxFrameSettings Receiver(std::uint8_t Protocol) const {
    TRxFrameSettings r;
    r.Protocol = Protocol;
    r.SimulationStabilityOn = Shared.Options.SimulationStability == 1;
    r.SyncWord = SyncWord;
    r.GroupText = GroupName;
    r.GroupIndex = 1;
    r.CallSignText = Addressee;
    r.CallSignIndex = 1;
    r.GroupWords = ReceiverGroupWords;
    r.CallSignWords = ReceiverCallSignWords;
    r.BuiltInKeyWord1 = Shared.NetworkKeys.BuiltInKeyWord1;
    r.BuiltInKeyWord2 = Shared.NetworkKeys.BuiltInKeyWord2;
    r.UtcNow = StartDays;
    r.RxTimeStamp = std::stoll(StartStamp);
    return r;
  }
  TRxFrame Decode(std::uint8_t Protocol) {
    return DecodeFrame(SymbolsOf(Tx().TxKeying, Protocol), Receiver(Protocol));
  }

  // Ends the transmission under way as the output's close does, and waits
  // until the window is idle again.
  void Finish() {
    AudioEngine& engine = Form().Engine();
    if (engine.TxActive) {
      engine.StopTransmission();
    } else if (Tx().TxBusy) {
      Tx().OutputClosed();
      Tx().OutputIdle();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!Tx().TxBusy, 10000);
  }

  std::int64_t NowMs = StartMs;
  std::shared_ptr<MemoryLptRegisters> Lpt = std::make_shared<MemoryLptRegisters>();
  ModalBoxes Boxes;

 private:
  // The sending station's clock, network keys and key words.
  void Prepare(TSharedState& State) {
    State.Clock.SetSource([this] { return NowMs; });
    State.NetworkKeys = {"network key word one, 32 chars!!", "network key word two, 32 chars!!",
                         "default password 24 ch.."};
    State.GroupWords = {NoWord, GroupWord};
    State.PersonalWords = {NoWord, PersonalWord};
  }

  std::vector<std::string> ReceiverGroupWords{NoWord, GroupWord};
  std::vector<std::string> ReceiverCallSignWords{NoWord, PersonalWord};
  OffscreenModem Modem;  // after what its windows use: goes first

 public:
  AlsaTestConfig& Alsa = Modem.Alsa;
  SettingsFolder& Folder = Modem.Folder;
  TSharedState& Shared = Modem.Shared;
};

}  // namespace transmit_bench
