// The settings dialog in front of the real main window: what its choices
// change there (the PTT label and button colours, the status panels, the
// RX and TX buttons, the device numbers, the mixer of the output device,
// the Settings command).

#include <QSignalSpy>
#include <QTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include "app/AudioEngine.h"
#include "app/MainFormControls.h"
#include "app/MessageEditing.h"
#include "app/Transmitter.h"
#include "devices/TMixerControl.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/support/ChooseItem.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/PseudoTerminal.h"
#include "widgets/FontColor.h"

class SettingsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void portChoiceShowsInTheMainWindow() {
    OffscreenModem modem("settings-dialog", ModemSetup{.Settings = "", .Show = false});
    TSettingsForm& settings = *modem.Dialogs().SettingsForm;
    const TransmitWidgets& t = modem.Form().Controls().Transmit;
    PseudoTerminal pty;
    const QString port = QString::fromStdString(pty.Slave);
    settings.CbPTTControl->clear();
    settings.CbPTTControl->addItems(
        {port, QStringLiteral("/dev/orme-no-such-port"), QStringLiteral("OFF")});
    const QColor red(255, 0, 0), black(0, 0, 0), lime(0, 255, 0), green(0, 128, 0);
    const struct {
      QString item, label;
      int mode;
      QColor buttons, labelColour;
    } cases[] = {
        {"OFF", "PTT  :  OFF", -1, black, green},
        {port, "PTT  :  " + port, 0, red, lime},
        {"OFF", "PTT  :  OFF", -1, black, green},
        {"/dev/orme-no-such-port", "PTT  :  /dev/orme-no-such-port (gone)", 0, red, lime},
    };
    for (const auto& c : cases) {
      ChooseItem(settings.CbPTTControl, c.item);
      QCOMPARE(t.LabelPTTControl->text(), c.label);
      QCOMPARE(modem.Form().Keyer().PTTMode(), c.mode);
      QCOMPARE(modem.Shared.Options.PTTControl, settings.CbPTTControl->currentIndex());
      QCOMPARE(FontColor(t.BtnTX), c.buttons);
      QCOMPARE(FontColor(t.btnPTT), c.buttons);
      QCOMPARE(FontColor(t.LabelPTTControl), c.labelColour);
    }
  }

  // A transceiver keyed by command is told to let go on its own port when
  // another PTT choice is made meanwhile: the up command goes to the port
  // that sent the down command, never to the newly chosen one, and the
  // release at the end of the transmission finds nothing left to do.
  void choosingAnotherPortWhileKeyedReleasesTheFirst() {
    for (const bool toOff : {true, false}) {
      OffscreenModem modem("settings-dialog", ModemSetup{.Settings = "", .Show = false});
      TSettingsForm& settings = *modem.Dialogs().SettingsForm;
      Transmitter& tx = modem.Form().Transmit();
      PseudoTerminal first, second;
      const QString firstPort = QString::fromStdString(first.Slave);
      const QString secondPort = QString::fromStdString(second.Slave);
      settings.CbPTTControl->clear();
      settings.CbPTTControl->addItems({firstPort, secondPort, QStringLiteral("OFF")});
      settings.CbStr->setChecked(true);
      settings.edPTTDn->setText(QStringLiteral("tx1"));
      settings.edPTTUp->setText(QStringLiteral("tx0"));
      ChooseItem(settings.CbPTTControl, firstPort);
      QVERIFY(tx.SetPTT(true));
      QCOMPARE(first.Drain(3), std::string("TX1"));

      ChooseItem(settings.CbPTTControl, toOff ? QStringLiteral("OFF") : secondPort);
      QCOMPARE(first.Drain(3), std::string("TX0"));
      QVERIFY(!modem.Form().Keyer().PTTKeyed());
      QVERIFY(tx.SetPTT(false));
      QVERIFY(tx.KeyingFault().empty());
      if (!toOff) QCOMPARE(second.Drain(), std::string());
    }
  }

  // Each choice of the output device opens its mixer anew; on a machine
  // without a mixer every opening warns once and leaves no mixer open.
  void outputDeviceChoiceReopensTheMixer() {
    ModalBoxes boxes;  // the mixer's warning, should a room show it, does not stop the test
    OffscreenModem modem("settings-dialog", ModemSetup{.Settings = "", .Show = false});
    TSettingsForm& settings = *modem.Dialogs().SettingsForm;
    MainFormControls& controls = modem.Form().Controls();
    QSignalSpy opens(controls.Editing.Mixer1, &TMixerControl::Warning);
    settings.CbWaveOutDevice->addItems({"0 : default", "1 : Unsupported Device"});
    controls.Transmit.BtnTX->setEnabled(false);

    ChooseItem(settings.CbWaveOutDevice, QStringLiteral("0 : default"));
    ChooseItem(settings.CbWaveOutDevice, QStringLiteral("0 : default"));
    QCOMPARE(opens.count(), 2);
    QVERIFY(!modem.Form().Editing().MixerOpen);
    QCOMPARE(modem.Form().Engine().WaveOutDevice, 0);
    QVERIFY(controls.Transmit.BtnTX->isEnabled());
    QCOMPARE(controls.Audio.StatusPanels[1]->text(), QStringLiteral(" Out: default"));

    ChooseItem(settings.CbWaveOutDevice, QStringLiteral("1 : Unsupported Device"));
    QCOMPARE(opens.count(), 2);
    QVERIFY(!controls.Transmit.BtnTX->isEnabled());
    QCOMPARE(controls.Audio.StatusPanels[1]->text(), QStringLiteral(" Out: Unsupported Device"));
  }

  void inputDeviceChoiceSetsTheRxButton() {
    OffscreenModem modem("settings-dialog", ModemSetup{.Settings = "", .Show = false});
    TSettingsForm& settings = *modem.Dialogs().SettingsForm;
    AudioWidgets& audio = modem.Form().Controls().Audio;
    settings.CbWaveInDevice->addItems({"0 : default", "1 : Unsupported Device"});
    ChooseItem(settings.CbWaveInDevice, QStringLiteral("1 : Unsupported Device"));
    QVERIFY(!audio.BtnRX->isEnabled());
    QVERIFY(!audio.BtnRX->isChecked());
    QCOMPARE(audio.StatusPanels[0]->text(), QStringLiteral(" In: Unsupported Device"));
    ChooseItem(settings.CbWaveInDevice, QStringLiteral("0 : default"));
    QVERIFY(audio.BtnRX->isEnabled());
    QCOMPARE(modem.Form().Engine().WaveInDevice, 0);
    QCOMPARE(audio.StatusPanels[0]->text(), QStringLiteral(" In: default"));
  }

  // The number of the chosen device reaches the engine on its own side
  // only: the first device is the engine's default, so a later one shows it.
  void deviceNumbersReachTheEngine() {
    ModalBoxes boxes;  // the output device's mixer may warn
    OffscreenModem modem("settings-dialog", ModemSetup{.Settings = "", .Show = false});
    TSettingsForm& settings = *modem.Dialogs().SettingsForm;
    const AudioEngine& engine = modem.Form().Engine();
    for (QComboBox* list : {settings.CbWaveInDevice, settings.CbWaveOutDevice})
      list->addItems({"0 : default", "1 : default", "2 : default"});
    ChooseItem(settings.CbWaveInDevice, QStringLiteral("2 : default"));
    QCOMPARE(engine.WaveInDevice, 2);
    QCOMPARE(engine.WaveOutDevice, 0);
    ChooseItem(settings.CbWaveOutDevice, QStringLiteral("1 : default"));
    QCOMPARE(engine.WaveOutDevice, 1);
    QCOMPARE(engine.WaveInDevice, 2);
  }

  // "Always Show Vector" switches the main window's vector display to the
  // box's state whether RX is down or up; a click of RX then shows it only
  // while RX is down.
  void vectorBoxSwitchesTheVectorDisplay() {
    OffscreenModem modem("settings-dialog", ModemSetup{.Settings = "", .Show = false});
    TSettingsForm& settings = *modem.Dialogs().SettingsForm;
    QPushButton* rx = modem.Form().Controls().Audio.BtnRX;
    const bool& shown = modem.Shared.VectorDisplayOn;
    for (const bool rxDown : {true, false}) {
      if (rx->isChecked() != rxDown) rx->click();
      QCOMPARE(rx->isChecked(), rxDown);
      settings.CbVector->setChecked(false);
      QVERIFY(!shown);
      settings.CbVector->setChecked(true);
      QVERIFY(shown);
      rx->click();  // the other way and back
      rx->click();
      QCOMPARE(shown, rxDown);
    }
  }

  void hidingEnablesTheSettingsCommand() {
    OffscreenModem modem("settings-dialog", ModemSetup{.Settings = "", .Show = false});
    TSettingsForm& settings = *modem.Dialogs().SettingsForm;
    QAction* command = modem.Form().Controls().Layout.mnuSettings;
    settings.show();
    command->setEnabled(false);
    QTest::mouseClick(settings.SbOk, Qt::LeftButton);
    QVERIFY(command->isEnabled());
  }
};

QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
