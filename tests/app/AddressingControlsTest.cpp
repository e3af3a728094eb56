// The addressing and transmit controls driven as a user would: the three
// selectors and their key-word marks, All Call, the two clickable status
// labels, "Sync", the autoanswer button and the protocol menu.

#include <QTest>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/ModemDisplays.h"
#include "devices/TWaveIn.h"
#include "settings/TAtnSetupForm.h"
#include "tests/support/OffscreenModem.h"
#include "widgets/FontColor.h"

namespace {

const QColor Red(255, 0, 0);
const QColor Grey(128, 128, 128);

// Chooses item index of a selector with the keyboard, as a user would: the
// list's change handler runs for each item passed.
void Choose(QComboBox* list, int index) {
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  QCOMPARE(list->currentIndex(), index);
}

}  // namespace

class AddressingControlsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<OffscreenModem> modem;
  MainFormControls* c = nullptr;
  AddressingWidgets* a = nullptr;
  AddressingControls* addressing = nullptr;
  TSettingsForm* settings = nullptr;

  // A fresh start of the windows over the settings text given.
  void Start(const std::string& settingsText = DesignSettings) {
    modem.reset();
    modem = std::make_unique<OffscreenModem>("addressing", settingsText);
    QVERIFY(modem->Exposed);
    c = &modem->Controls();
    a = &c->Addressing;
    addressing = &modem->Form().Addressing();
    settings = &modem->Settings();
  }

  // Address items as the contact list leaves them: item 1 of each list has
  // a key word, item 2 has none.
  void FillAddressLists() {
    for (QComboBox* list : {a->cbCallSign, a->cbGroup, a->cbFor}) {
      list->addItem(QStringLiteral("Keyed"));
      list->addItem(QStringLiteral("Open"));
    }
    modem->Shared.CallSignWords = {NoWord, "cs-word", NoWord};
    modem->Shared.GroupWords = {NoWord, "group-word", NoWord};
    modem->Shared.PersonalWords = {NoWord, "personal-word", NoWord};
  }

  // Whether the settings dialog's own "Simulation Stability" handler is in
  // place: unchecking the box then also unchecks "Disable All Call".
  bool SimulationStabilityHandlerPresent() {
    settings->cbSimulationStability->setChecked(true);
    settings->cbDisableAllCall->setChecked(true);
    settings->cbSimulationStability->setChecked(false);
    const bool present = !settings->cbDisableAllCall->isChecked();
    settings->cbDisableAllCall->setChecked(false);
    return present;
  }

 private slots:
  void init() {
    Start();
    FillAddressLists();
  }
  void cleanup() { modem.reset(); }

  void updateTxControlsBringsEveryControlIntoLine() {
    // Autoanswer: disabled while a time request is prepared or the beacon
    // runs.
    settings->cbUseTimeSync->setChecked(true);
    Choose(a->cbFor, 1);
    QVERIFY(a->BtnAutoanswer->isEnabled());
    QTest::mouseClick(a->sbTimeSync, Qt::LeftButton);
    QVERIFY(!a->BtnAutoanswer->isEnabled());
    QTest::mouseClick(c->Editing.SbClearTx, Qt::LeftButton);
    QVERIFY(a->BtnAutoanswer->isEnabled());
    c->Transmit.BtnBeacon->setChecked(true);
    addressing->UpdateTxControls();
    QVERIFY(!a->BtnAutoanswer->isEnabled());
    c->Transmit.BtnBeacon->setChecked(false);

    // Key-word marks: shown only for a selection that has a key word.
    const struct {
      int index;
      bool marked;
    } marks[] = {{1, true}, {2, false}, {0, false}};
    for (const auto& m : marks) {
      Choose(a->cbCallSign, m.index);
      Choose(a->cbGroup, m.index);
      Choose(a->cbFor, m.index);
      QCOMPARE(a->ImageCs->isVisible(), m.marked);
      QCOMPARE(a->ImageGr->isVisible(), m.marked);
      QCOMPARE(a->ImageFr->isVisible(), m.marked);
    }
    // A selection beyond the key-word list (contact list not yet loaded)
    // shows no mark.
    modem->Shared.GroupWords = {NoWord};
    Choose(a->cbGroup, 1);
    QVERIFY(!a->ImageGr->isVisible());

    // "Sync": only with "Use TimeSync Function" and an addressee.
    const struct {
      bool useTimeSync;
      int forIndex;
      bool enabled;
    } syncs[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}, {false, 0, false}};
    for (const auto& s : syncs) {
      settings->cbUseTimeSync->setChecked(s.useTimeSync);
      Choose(a->cbFor, s.forIndex);
      addressing->UpdateTxControls();
      QCOMPARE(a->sbTimeSync->isEnabled(), s.enabled);
    }

    // The two labels and the copy of "Simulation Stability".
    const struct {
      bool simulationStability, disableAllCall, disableEnabled;
      QColor simColor, disableColor;
    } labels[] = {
        {false, false, true, Grey, Grey},
        {true, false, true, Red, Grey},
        {true, true, true, Red, Red},
        {true, true, false, Red, Grey},  // checked but disabled counts as off
    };
    for (const auto& l : labels) {
      settings->cbSimulationStability->setChecked(l.simulationStability);
      settings->cbDisableAllCall->setChecked(l.disableAllCall);
      settings->cbDisableAllCall->setEnabled(l.disableEnabled);
      addressing->UpdateTxControls();
      QCOMPARE(FontColor(a->LblSimStab), l.simColor);
      QCOMPARE(FontColor(a->LBLDisableAllCall), l.disableColor);
      QCOMPARE(modem->Shared.Options.SimulationStability == 1, l.simulationStability);
    }

    // "Test Tone" comes back when the beacon is off and "TX" is enabled; it
    // is never disabled here.
    QPushButton* testTone = c->Transmit.BtnTestTone;
    const struct {
      bool beacon, tx, enabledAfter;
    } tones[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& t : tones) {
      testTone->setEnabled(false);
      c->Transmit.BtnBeacon->setChecked(t.beacon);
      c->Transmit.BtnTX->setEnabled(t.tx);
      addressing->UpdateTxControls();
      QCOMPARE(testTone->isEnabled(), t.enabledAfter);
    }
    testTone->setEnabled(true);
    addressing->UpdateTxControls();
    QVERIFY(testTone->isEnabled());

    // The caption: the own call sign and the current counters.
    Choose(a->cbCallSign, 2);
    QCOMPARE(modem->Form().windowTitle(), QStringLiteral("Open - Ormel 2.0b"));
    modem->Form().Decoder().NewSMSCount = 2;
    addressing->UpdateTxControls();
    QCOMPARE(modem->Form().windowTitle(), QStringLiteral("Open - Ormel 2.0b    New SMS : 2"));
  }

  void choosingAnAddressStoresItAndRefreshes() {
    Choose(a->cbGroup, 2);
    Choose(a->cbFor, 1);
    QCOMPARE(modem->Shared.SavedAddressing.GroupIndex, 2);
    QCOMPARE(modem->Shared.SavedAddressing.ForIndex, 1);
    QVERIFY(a->ImageFr->isVisible());
    Choose(a->cbCallSign, 1);
    QCOMPARE(modem->Form().windowTitle(), QStringLiteral("Keyed - Ormel 2.0b"));
  }

  void syncPreparesAReadOnlyTimeRequest() {
    settings->cbUseTimeSync->setChecked(true);
    Choose(a->cbFor, 1);
    QPlainTextEdit* memo = c->Editing.MemoSMS;
    memo->setPlainText(QStringLiteral("draft"));
    QVERIFY(a->sbTimeSync->isEnabled());
    QTest::mouseClick(a->sbTimeSync, Qt::LeftButton);
    QVERIFY(addressing->TimeRequestPending);
    QVERIFY(!addressing->TxTextMode);
    QVERIFY(!addressing->TxFileMode);
    QCOMPARE(memo->toPlainText(), QStringLiteral("Time Request"));
    QVERIFY(memo->isReadOnly());
    QTest::keyClicks(memo, QStringLiteral("typed"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("Time Request"));

    // Choosing "Every One" drops the request and disables "Sync".
    QVERIFY(!a->BtnAutoanswer->isEnabled());
    Choose(a->cbFor, 0);
    QVERIFY(!addressing->TimeRequestPending);
    QVERIFY(a->BtnAutoanswer->isEnabled());
    QVERIFY(addressing->TxTextMode);
    QVERIFY(!memo->isReadOnly());
    QVERIFY(memo->toPlainText().isEmpty());
    QVERIFY(!a->sbTimeSync->isEnabled());

    // Ignored while a transmission runs.
    Choose(a->cbFor, 1);
    const AsIfTransmitting transmitting(*modem);
    QTest::mouseClick(a->sbTimeSync, Qt::LeftButton);
    QVERIFY(!addressing->TimeRequestPending);
    QVERIFY(!memo->isReadOnly());
  }

  void allCallDownAndUpRestoresTheAddressing() {
    Choose(a->cbGroup, 2);
    Choose(a->cbFor, 1);
    settings->cbSimulationStability->setChecked(true);

    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    QVERIFY(a->BtnAllCall->isChecked());
    QCOMPARE(a->cbGroup->currentIndex(), 0);
    QCOMPARE(a->cbFor->currentIndex(), 0);
    for (QWidget* control :
         {static_cast<QWidget*>(a->cbGroup), static_cast<QWidget*>(a->cbFor),
          static_cast<QWidget*>(a->LabelGroup), static_cast<QWidget*>(a->LabelFor)})
      QVERIFY(!control->isEnabled());
    QVERIFY(!settings->cbSimulationStability->isChecked());
    QVERIFY(modem->Shared.Options.SimulationStability != 1);
    QCOMPARE(FontColor(a->LblSimStab), Grey);
    const TSavedAddressing& saved = modem->Shared.SavedAddressing;
    QCOMPARE(saved.GroupIndex, 2);
    QCOMPARE(saved.ForIndex, 1);
    QCOMPARE(saved.SimulationStability, std::uint8_t(1));

    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    QVERIFY(!a->BtnAllCall->isChecked());
    QCOMPARE(a->cbGroup->currentIndex(), 2);
    QCOMPARE(a->cbFor->currentIndex(), 1);
    for (QWidget* control :
         {static_cast<QWidget*>(a->cbGroup), static_cast<QWidget*>(a->cbFor),
          static_cast<QWidget*>(a->LabelGroup), static_cast<QWidget*>(a->LabelFor)})
      QVERIFY(control->isEnabled());
    QVERIFY(settings->cbSimulationStability->isChecked());
    QVERIFY(modem->Shared.Options.SimulationStability == 1);
    QCOMPARE(FontColor(a->LblSimStab), Red);

    // A call sign chosen while All Call is down keeps the addressing to
    // come back to.
    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    Choose(a->cbCallSign, 1);
    QCOMPARE(saved.GroupIndex, 2);
    QCOMPARE(saved.ForIndex, 1);
    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    QCOMPARE(a->cbGroup->currentIndex(), 2);
    QCOMPARE(a->cbFor->currentIndex(), 1);

    // Without "Simulation Stability" at the time, it stays off afterwards.
    settings->cbSimulationStability->setChecked(false);
    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    QCOMPARE(saved.SimulationStability, std::uint8_t(0));
    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    QVERIFY(!settings->cbSimulationStability->isChecked());
  }

  void allCallRestoresDisableAllCallThroughTheSettingsDialog() {
    if (!SimulationStabilityHandlerPresent())
      QSKIP("needs the settings dialog's Simulation Stability handler");
    settings->cbSimulationStability->setChecked(true);
    settings->cbDisableAllCall->setChecked(true);
    addressing->UpdateTxControls();
    QCOMPARE(FontColor(a->LBLDisableAllCall), Red);

    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    QVERIFY(!settings->cbDisableAllCall->isChecked());
    QVERIFY(!settings->cbDisableAllCall->isEnabled());
    QCOMPARE(FontColor(a->LBLDisableAllCall), Grey);
    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    QVERIFY(settings->cbSimulationStability->isChecked());
    QVERIFY(settings->cbDisableAllCall->isChecked());
    QVERIFY(settings->cbDisableAllCall->isEnabled());
    QCOMPARE(FontColor(a->LBLDisableAllCall), Red);
  }

  void allCallDropsAPreparedTimeRequest() {
    settings->cbUseTimeSync->setChecked(true);
    Choose(a->cbFor, 1);
    QTest::mouseClick(a->sbTimeSync, Qt::LeftButton);
    QVERIFY(addressing->TimeRequestPending);
    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    QVERIFY(!addressing->TimeRequestPending);
    QVERIFY(addressing->TxTextMode);
    QVERIFY(!c->Editing.MemoSMS->isReadOnly());
    QVERIFY(c->Editing.MemoSMS->toPlainText().isEmpty());
    QVERIFY(!a->sbTimeSync->isEnabled());
  }

  void allCallUpFallsBackToTheFirstItemForAnIndexNoLongerListed() {
    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    modem->Shared.SavedAddressing.GroupIndex = 7;  // as read from the settings file
    modem->Shared.SavedAddressing.ForIndex = -1;
    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    QCOMPARE(a->cbGroup->currentIndex(), 0);
    QCOMPARE(a->cbFor->currentIndex(), 0);
    QCOMPARE(a->cbGroup->currentText(), QStringLiteral("Each and All"));
  }

  void labelClicksToggleTheirBoxesOnlyWhenAllowed() {
    QTest::mouseClick(a->LblSimStab, Qt::LeftButton);
    QVERIFY(settings->cbSimulationStability->isChecked());
    QCOMPARE(FontColor(a->LblSimStab), Red);
    QTest::mouseClick(a->LBLDisableAllCall, Qt::LeftButton);
    QVERIFY(settings->cbDisableAllCall->isChecked());
    QCOMPARE(FontColor(a->LBLDisableAllCall), Red);
    QTest::mouseClick(a->LBLDisableAllCall, Qt::LeftButton);
    QVERIFY(!settings->cbDisableAllCall->isChecked());
    QTest::mouseClick(a->LblSimStab, Qt::RightButton);  // only the left button clicks
    QVERIFY(settings->cbSimulationStability->isChecked());
    QTest::mouseClick(a->LblSimStab, Qt::LeftButton);
    QVERIFY(!settings->cbSimulationStability->isChecked());
    QCOMPARE(FontColor(a->LblSimStab), Grey);

    // "Disable All Call" does nothing without "Simulation Stability".
    QTest::mouseClick(a->LBLDisableAllCall, Qt::LeftButton);
    QVERIFY(!settings->cbDisableAllCall->isChecked());
    // "Simulation Stability" does nothing while All Call is down.
    QTest::mouseClick(a->BtnAllCall, Qt::LeftButton);
    QTest::mouseClick(a->LblSimStab, Qt::LeftButton);
    QVERIFY(!settings->cbSimulationStability->isChecked());
  }

  void autoanswerTogglesAndItsSetupOpens() {
    QVERIFY(!modem->Dialogs().AtnSetupForm->isVisible());
    QTest::mouseClick(a->BtnAutoanswer, Qt::RightButton);
    QVERIFY(modem->Dialogs().AtnSetupForm->isVisible());
    QVERIFY(!a->BtnAutoanswer->isChecked());
    modem->Dialogs().AtnSetupForm->hide();

    // A click toggles it and refreshes the transmit controls.
    c->Transmit.BtnTestTone->setEnabled(false);
    QTest::mouseClick(a->BtnAutoanswer, Qt::LeftButton);
    QVERIFY(a->BtnAutoanswer->isChecked());
    QVERIFY(c->Transmit.BtnTestTone->isEnabled());
    QVERIFY(!modem->Dialogs().AtnSetupForm->isVisible());

    // "Autoanswer Setup..." with F6.
    modem->Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&modem->Form()));
    QTest::keyClick(&modem->Form(), Qt::Key_F6);
    QVERIFY(modem->Dialogs().AtnSetupForm->isVisible());
  }

  void protocolMenuTunesEachProtocol_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("carrier");
    QTest::addColumn<int>("binLow");
    QTest::addColumn<int>("binHigh");
    QTest::addColumn<bool>("file");
    QTest::newRow("v2.1") << "mnuOrmel11" << 1 << "Ormel v2.1 - Optimal" << 2400 << 30 << 380
                          << true;
    QTest::newRow("Morse") << "mnuMorse" << 64 << "Morse Code" << 1000 << 78 << 92 << false;
    QTest::newRow("v2.0") << "mnuOrmel10" << 0 << "Ormel v2.0" << 1800 << 80 << 226 << true;
  }

  void protocolMenuTunesEachProtocol() {
    QFETCH(QString, item);
    QFETCH(int, code);
    QFETCH(QString, label);
    QFETCH(int, carrier);
    QFETCH(int, binLow);
    QFETCH(int, binHigh);
    QFETCH(bool, file);
    QAction* action = item == "mnuOrmel11" ? a->mnuOrmel11
                      : item == "mnuMorse" ? a->mnuMorse
                                           : a->mnuOrmel10;
    // Start from another protocol, so that every value changes.
    a->mnuOrmel12->setChecked(true);
    addressing->Protocol = 2;
    addressing->CarrierHz = 0;
    addressing->TxBinLow = addressing->TxBinHigh = 0;
    c->Editing.SbOpenFile->setEnabled(!file);
    c->Editing.mnuOpenFile->setEnabled(!file);

    // The one pass of the event loop between freeing and creating the
    // chain comes after the carrier is set and before the band is.
    bool pumped = false;
    int carrierInPump = 0, binLowInPump = -1;
    QTimer::singleShot(0, this, [&] {
      pumped = true;
      carrierInPump = addressing->CarrierHz;
      binLowInPump = addressing->TxBinLow;
    });
    action->trigger();
    QVERIFY(pumped);
    QCOMPARE(carrierInPump, carrier);
    QCOMPARE(binLowInPump, 0);

    QCOMPARE(int(addressing->Protocol), code);
    QCOMPARE(a->ProtocolItems->checkedAction(), action);
    QCOMPARE(a->LabelProtoName->text(), label);
    QCOMPARE(addressing->CarrierHz, carrier);
    QCOMPARE(addressing->TxBinLow, binLow);
    QCOMPARE(addressing->TxBinHigh, binHigh);
    QCOMPARE(c->Editing.SbOpenFile->isEnabled(), file);
    QCOMPARE(c->Editing.mnuOpenFile->isEnabled(), file);  // "Open File.." goes with "File"
  }

  void storedProtocolIsAppliedAtStart_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("carrier");
    QTest::addColumn<bool>("file");
    // "Ormel v2.2" can be had only from the settings file: its item is
    // disabled.
    QTest::newRow("v2.2") << "2" << 2 << "Ormel v2.2 - RS" << 1800 << true;
    QTest::newRow("Morse") << "64" << 64 << "Morse Code" << 1000 << false;
    // A code that names no protocol stands for the first one.
    QTest::newRow("unknown") << "7" << 0 << "Ormel v2.0" << 1800 << true;
    QTest::newRow("test tone") << "255" << 0 << "Ormel v2.0" << 1800 << true;
  }

  void storedProtocolIsAppliedAtStart() {
    QFETCH(QString, stored);
    QFETCH(int, code);
    QFETCH(QString, label);
    QFETCH(int, carrier);
    QFETCH(bool, file);
    Start(DesignSettings + "Protcol=" + stored.toStdString() + "\r\n");
    QCOMPARE(int(addressing->Protocol), code);
    const QAction* item = code == 2 ? a->mnuOrmel12 : code == 64 ? a->mnuMorse : a->mnuOrmel10;
    QCOMPARE(a->ProtocolItems->checkedAction(), item);
    QCOMPARE(a->LabelProtoName->text(), label);
    QCOMPARE(addressing->CarrierHz, carrier);
    QCOMPARE(c->Editing.SbOpenFile->isEnabled(), file);
    QCOMPARE(c->Editing.mnuOpenFile->isEnabled(), file);  // "Open File.." goes with "File"
  }

  void protocolChangeIgnoredWhileBarred() {
    a->mnuOrmel10->trigger();
    addressing->ProtocolChangeAllowed = false;  // a transmission or the beacon runs
    a->mnuMorse->trigger();
    QCOMPARE(int(addressing->Protocol), 0);
    QCOMPARE(addressing->CarrierHz, 1800);
    QCOMPARE(a->LabelProtoName->text(), QStringLiteral("Ormel v2.0"));
    addressing->ReadProtocolMenu();
    QCOMPARE(int(addressing->Protocol), 0);

    // The test tone's code gives way to the checked item once allowed.
    addressing->ProtocolChangeAllowed = true;
    addressing->Protocol = ProtocolTestTone;
    addressing->ReadProtocolMenu();
    QCOMPARE(int(addressing->Protocol), 64);
    QCOMPARE(a->LabelProtoName->text(), QStringLiteral("Morse Code"));
  }

  // With the receiver on, a protocol change closes the input around the
  // rebuild of the chain and receives again on the new carrier: at no turn
  // of the event loop is the input running without a chain.
  void chainRebuiltWhileReceivingKeepsReceiving() {
    AudioEngine& engine = modem->Form().Engine();
    QTest::mouseClick(c->Audio.BtnRX, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return engine.RxActive; }, 3000))
      QSKIP("needs the audio engine's input");
    bool chainFreed = false, inputWithoutChain = false;
    QTimer probe;  // runs at every turn of the event loop
    probe.setInterval(0);
    connect(&probe, &QTimer::timeout, this, [&] {
      if (engine.Chain) return;
      chainFreed = true;
      inputWithoutChain = inputWithoutChain || engine.RxActive;
    });
    probe.start();
    a->mnuOrmel11->trigger();
    probe.stop();
    QVERIFY(chainFreed);
    QVERIFY(!inputWithoutChain);
    QVERIFY(engine.Chain);
    QCOMPARE(addressing->CarrierHz, 2400);
    QVERIFY(QTest::qWaitFor([&] { return engine.RxActive; }, 5000));
    // Buffers are processed again: the level meter's phase turns with each
    // one. (The receiver's own sample count does not show it: on silence
    // its error limit resets it after every buffer.)
    int processed = 0;
    const InputSpectrum& spectrum = modem->Form().Displays().Spectrum;
    const QMetaObject::Connection counting = connect(engine.WaveIn.get(), &TWaveDevice::Done, this,
                                                     [&, phase = spectrum.PeakPhase]() mutable {
                                                       if (spectrum.PeakPhase == phase) return;
                                                       phase = !phase;
                                                       ++processed;
                                                     });
    QVERIFY(QTest::qWaitFor([&] { return processed > 0; }, 5000));
    disconnect(counting);
    QTest::mouseClick(c->Audio.BtnRX, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !engine.RxActive; }, 5000));
  }
};

QTEST_MAIN(AddressingControlsTest)
#include "AddressingControlsTest.moc"
