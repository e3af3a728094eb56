// The addressing built on its own, as its constructor asks: its controls
// and the transmit memo on a bare QMainWindow, no TMainModemForm, no other
// room or window; the audio engine, the frame decoder and the transmit path
// it drives are the lambdas of its links, which record what they are asked.
// A protocol item rebuilds the receive chain through the links around the
// closed input; All Call saves and restores the addressing and tells the
// options' view; "Sync" prepares a time request that All Call drops.

#include <QTest>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/AddressingControls.h"
#include "app/MainFormControls.h"
#include "app/ModemDialogs.h"
#include "shared/SharedState.h"
#include "tests/support/ChooseItem.h"
#include "tests/support/CountingOptionsView.h"

namespace {

using Calls = std::vector<std::string>;

// The room with only what it takes; the window outlives it, as the main
// window does its rooms.
struct AloneAddressing {
  QMainWindow Window;
  MainFormControls Controls{Window};
  ModemDialogs Dialogs;  // none attached: nothing here opens one
  TSharedState Shared;
  CountingOptionsView OptionsView;
  AddressingControls Addressing{Controls.Addressing, *Controls.Editing.MemoSMS, Shared, OptionsView,
                                Dialogs};

  // What the links answer, and what they were told, in order.
  bool Transmitting = false;
  bool Receiving = false;
  bool Beacon = false;
  Calls Told;
  bool RebuildingWhileCreated = false;  // ChainRebuilding as the new chain was made
  // Runs once, as the input is being closed for a rebuild (events are
  // processed there).
  std::function<void()> WhileInputCloses;
  bool ChainFails = false;  // the new chain cannot be made

  AloneAddressing() {
    Addressing.Links = {
        .TxActive = [this] { return Transmitting; },
        .StopTransmission =
            [this] {
              Transmitting = false;
              Told.push_back("StopTransmission");
            },
        .RxButtonDown = [this] { return Receiving; },
        .SwitchWaveIn =
            [this](bool On) {
              Told.push_back(On ? "WaveIn on" : "WaveIn off");
              if (!On && WhileInputCloses) std::exchange(WhileInputCloses, nullptr)();
            },
        .FreeDspChain = [this] { Told.push_back("FreeDspChain"); },
        .CreateDspChain =
            [this] {
              RebuildingWhileCreated = Addressing.ChainRebuilding;
              Told.push_back("CreateDspChain " +
                             std::to_string(Addressing.ProtocolSettings().CarrierHz));
              if (ChainFails) throw std::runtime_error("no room for the chain");
            },
        .ResetReceiver = [this] { Told.push_back("ResetReceiver"); },
        .BeaconOn = [this] { return Beacon; },
        .OfferTestTone = [this] { Told.push_back("OfferTestTone"); },
        .SendHeldClick = [this] { Told.push_back("SendHeldClick"); },
        .DropHeldClick = [this] { Told.push_back("DropHeldClick"); },
    };
    for (QComboBox* list : {Controls.Addressing.cbGroup, Controls.Addressing.cbFor})
      list->addItems({QStringLiteral("Keyed"), QStringLiteral("Open")});
  }
};

}  // namespace

class AddressingControlsAloneTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AloneAddressing> room;

 private slots:
  void init() { room = std::make_unique<AloneAddressing>(); }
  void cleanup() { room.reset(); }

  // A protocol item stops a running transmission, closes the input around
  // the chain's rebuild on the new carrier, resets the receiver and sends
  // a click held meanwhile; the label, the band and "File" follow it.
  void protocolItemRebuildsTheChainThroughItsLinks() {
    AddressingWidgets& a = room->Controls.Addressing;
    AddressingControls& addressing = room->Addressing;
    QSignalSpy files(&addressing, &AddressingControls::FilesAllowed);
    room->Transmitting = true;
    room->Receiving = true;
    a.mnuOrmel11->trigger();
    QCOMPARE(room->Told,
             (Calls{"StopTransmission", "WaveIn off", "FreeDspChain", "CreateDspChain 2400",
                    "WaveIn on", "ResetReceiver", "SendHeldClick"}));
    QVERIFY(room->RebuildingWhileCreated);
    QVERIFY(!addressing.ChainRebuilding);
    QCOMPARE(a.LabelProtoName->text(), QStringLiteral("Ormel v2.1 - Optimal"));
    const TxSettings v21 = addressing.ProtocolSettings();
    QCOMPARE(int(v21.Protocol), int(ProtocolV21));
    QCOMPARE(v21.TxBinLow, 30);
    QCOMPARE(v21.TxBinHigh, 380);
    QCOMPARE(files.takeLast().at(0).toBool(), true);

    // Idle and not receiving: only the chain and the receiver.
    room->Told.clear();
    room->Receiving = false;
    a.mnuMorse->trigger();
    QCOMPARE(room->Told,
             (Calls{"FreeDspChain", "CreateDspChain 1000", "ResetReceiver", "SendHeldClick"}));
    QCOMPARE(a.LabelProtoName->text(), QStringLiteral("Morse Code"));
    QVERIFY(addressing.ProtocolSettings().MorseChecked);
    QCOMPARE(files.takeLast().at(0).toBool(), false);  // Morse sends no file
  }

  // Another protocol chosen while a rebuild waits for the input to close
  // waits for that rebuild, and the chain is then built again for it: the
  // carrier, the band and the label are the last item's. A rebuild that
  // fails drops the click held meanwhile.
  void aChoiceDuringARebuildWaitsForIt() {
    AddressingWidgets& a = room->Controls.Addressing;
    AddressingControls& addressing = room->Addressing;
    room->Receiving = true;
    room->WhileInputCloses = [&a] { a.mnuOrmel11->trigger(); };
    a.mnuMorse->trigger();
    QCOMPARE(room->Told, (Calls{"WaveIn off", "FreeDspChain", "CreateDspChain 1000", "WaveIn on",
                                "ResetReceiver", "WaveIn off", "FreeDspChain",
                                "CreateDspChain 2400", "WaveIn on", "ResetReceiver",
                                "SendHeldClick"}));
    const TxSettings inForce = addressing.ProtocolSettings();
    QCOMPARE(int(inForce.Protocol), int(ProtocolV21));
    QCOMPARE(inForce.CarrierHz, 2400);
    QCOMPARE(inForce.TxBinLow, 30);
    QCOMPARE(inForce.TxBinHigh, 380);
    QVERIFY(!inForce.MorseChecked && a.mnuOrmel11->isChecked());
    QCOMPARE(a.LabelProtoName->text(), QStringLiteral("Ormel v2.1 - Optimal"));

    room->Told.clear();
    room->Receiving = false;
    room->ChainFails = true;
    a.mnuMorse->setChecked(true);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, addressing.mnuOrmel10Click());
    QCOMPARE(room->Told, (Calls{"FreeDspChain", "CreateDspChain 1000", "DropHeldClick"}));
    QVERIFY(!addressing.ChainRebuilding);
  }

  // All Call down takes the fixed first items, saves the addressing and
  // clears "Simulation Stability", telling the options' view; up restores
  // both. Each click brings the transmit controls into line, offering the
  // test tone while the beacon is off.
  void allCallSavesAndRestoresTheAddressing() {
    AddressingWidgets& a = room->Controls.Addressing;
    TSharedState& shared = room->Shared;
    QSignalSpy caption(&room->Addressing, &AddressingControls::CaptionChanged);
    shared.Options.SimulationStability = 1;
    ChooseItem(a.cbGroup, QStringLiteral("Open"));
    ChooseItem(a.cbFor, QStringLiteral("Keyed"));
    room->Told.clear();

    QTest::mouseClick(a.BtnAllCall, Qt::LeftButton);
    QVERIFY(a.BtnAllCall->isChecked());
    QCOMPARE(a.cbGroup->currentIndex(), 0);
    QCOMPARE(a.cbFor->currentIndex(), 0);
    QVERIFY(!a.cbGroup->isEnabled() && !a.cbFor->isEnabled());
    QCOMPARE(shared.SavedAddressing.GroupIndex, 2);
    QCOMPARE(shared.SavedAddressing.ForIndex, 1);
    QCOMPARE(shared.SavedAddressing.SimulationStability, std::uint8_t(1));
    QCOMPARE(shared.Options.SimulationStability, 0);
    QCOMPARE(room->OptionsView.SimulationStabilityShown, 1);
    QCOMPARE(room->Told, Calls{"OfferTestTone"});

    room->Beacon = true;
    caption.clear();
    QTest::mouseClick(a.BtnAllCall, Qt::LeftButton);
    QVERIFY(!a.BtnAllCall->isChecked());
    QCOMPARE(a.cbGroup->currentIndex(), 2);
    QCOMPARE(a.cbFor->currentIndex(), 1);
    QVERIFY(a.cbGroup->isEnabled() && a.cbFor->isEnabled());
    QCOMPARE(shared.Options.SimulationStability, 1);
    QCOMPARE(room->OptionsView.SimulationStabilityShown, 2);
    QCOMPARE(room->Told, Calls{"OfferTestTone"});  // none while the beacon is on
    QVERIFY(!a.BtnAutoanswer->isEnabled());
    QCOMPARE(caption.count(), 1);
  }

  // "Sync" is refused while the engine transmits; otherwise it makes the
  // memo a read-only time request, which All Call asks to drop.
  void syncPreparesATimeRequestThatAllCallDrops() {
    AddressingWidgets& a = room->Controls.Addressing;
    AddressingControls& addressing = room->Addressing;
    const QPlainTextEdit& memo = *room->Controls.Editing.MemoSMS;
    QSignalSpy drop(&addressing, &AddressingControls::ClearTxRequested);
    room->Shared.Options.UseTimeSync = true;
    ChooseItem(a.cbFor, QStringLiteral("Keyed"));
    QVERIFY(a.sbTimeSync->isEnabled());

    room->Transmitting = true;
    QTest::mouseClick(a.sbTimeSync, Qt::LeftButton);
    QVERIFY(!addressing.TimeRequestPending);
    QVERIFY(!memo.isReadOnly());

    room->Transmitting = false;
    QTest::mouseClick(a.sbTimeSync, Qt::LeftButton);
    QVERIFY(addressing.TimeRequestPending);
    QCOMPARE(memo.toPlainText(), QStringLiteral("Time Request"));
    QVERIFY(memo.isReadOnly());
    QVERIFY(!a.BtnAutoanswer->isEnabled());

    QTest::mouseClick(a.BtnAllCall, Qt::LeftButton);
    QCOMPARE(drop.count(), 1);
  }
};

QTEST_MAIN(AddressingControlsAloneTest)
#include "AddressingControlsAloneTest.moc"
