// The settings dialog on its own, in front of a recording main window: the
// handlers of its three pages, its Default buttons, and keying a real
// pseudo-terminal through its serial port.

#include <QTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <functional>
#include <memory>

#include "settings/TPttKeyer.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/support/ChooseItem.h"
#include "tests/support/FakeMainWindowLink.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/PseudoTerminal.h"
#include "widgets/Cp1251.h"

namespace {

// Answers the next modal box with Button once it is up, keeping what it
// showed.
struct BoxAnswer {
  QString Caption, Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
  bool Seen = false;

  void Answer(QMessageBox::StandardButton Button) {
    QTimer::singleShot(10, [this, Button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return Answer(Button);  // not up yet
      Seen = true;
      Caption = box->windowTitle();
      Text = box->text();
      Icon = box->icon();
      Buttons = box->standardButtons();
      box->button(Button)->click();
    });
  }
};

}  // namespace

class SettingsFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeMainWindowLink> Link;
  std::unique_ptr<TSharedState> Shared;
  std::unique_ptr<TPttKeyer> Keyer;
  std::unique_ptr<TSettingsForm> Form;
  std::unique_ptr<PseudoTerminal> Pty;
  QString Port;  // the pseudo-terminal's device path

  // The port list as the main window completes it: the serial ports, then
  // "LPT" and "OFF".
  void PortList(const QStringList& ports) {
    Form->CbPTTControl->clear();
    Form->CbPTTControl->addItems(ports);
    Form->CbPTTControl->addItems({QStringLiteral("LPT"), QStringLiteral("OFF")});
  }

  // The controls UpdatePTTControls switches, by name.
  std::vector<std::pair<const char*, QWidget*>> PortPageControls() const {
    const TSettingsForm& f = *Form;
    return {{"CbRTS", f.CbRTS},
            {"CbStr", f.CbStr},
            {"LabelSend", f.LabelSend},
            {"sbWriteToCom", f.sbWriteToCom},
            {"edPTTDn", f.edPTTDn},
            {"edPTTUp", f.edPTTUp},
            {"edPTTTest", f.edPTTTest},
            {"LabelPTTDn", f.LabelPTTDn},
            {"LabelPTTUp", f.LabelPTTUp},
            {"LabelPTTTest", f.LabelPTTTest},
            {"LabelBaudRate", f.LabelBaudRate},
            {"CbBaudRate", f.CbBaudRate},
            {"RbASCII", f.RbASCII},
            {"RbHex", f.RbHex}};
  }

 private slots:
  void init() {
    Link = std::make_unique<FakeMainWindowLink>();
    Shared = std::make_unique<TSharedState>();
    Link->Shared = Shared.get();
    Keyer = std::make_unique<TPttKeyer>(Shared->Options);
    Form = std::make_unique<TSettingsForm>(*Link, *Shared, *Keyer);
    Pty = std::make_unique<PseudoTerminal>();
    Port = QString::fromStdString(Pty->Slave);
    PortList({Port});
  }
  void cleanup() {
    Form.reset();
    Keyer.reset();
    Pty.reset();
  }

  void createdClosedWithTheInitialState() {
    QCOMPARE(Form->windowTitle(), QStringLiteral("Settings"));
    QVERIFY(Form->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!Form->isModal());
    QVERIFY(!Keyer->SerialPort.Active());
    QCOMPARE(Keyer->SerialPort.Port, std::string("COM1"));
    QCOMPARE(Form->BaudIndex, 6);
    QVERIFY(!Keyer->PTTKeyed());
    QVERIFY(!Form->isVisible());
  }

  // Which port-page controls are enabled, for each kind of item and with
  // "String" unchecked and checked.
  void enableRulesOfUpdatePTTControls() {
    const struct {
      const char* item;
      bool str;
      bool rtsAndStr, commands;
    } cases[] = {
        {"serial", false, true, false}, {"serial", true, true, true}, {"LPT", false, false, false},
        {"LPT", true, false, false},    {"OFF", true, false, false},
    };
    for (const auto& c : cases) {
      Form->CbStr->setChecked(c.str);  // hidden: no question
      ChooseItem(Form->CbPTTControl, QString(c.item) == "serial" ? Port : QString(c.item));
      for (const auto& [name, control] : PortPageControls()) {
        const bool rtsOrStr =
            control == Form->CbRTS || control == Form->CbStr || control == Form->LabelSend;
        QVERIFY2(control->isEnabled() == (rtsOrStr ? c.rtsAndStr : c.commands),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(c.item).arg(c.str).arg(name)));
      }
    }
  }

  // Every listed serial port keys as serial: after "LPT" a port name sets
  // mode 0, whatever its name.
  void choosingEachItemSetsItsModeAndLabel() {
    const struct {
      QString item;
      int mode;
    } cases[] = {{"LPT", 1}, {Port, 0}, {"OFF", -1}, {Port, 0}, {"LPT", 1}};
    for (const auto& c : cases) {
      ChooseItem(Form->CbPTTControl, c.item);
      QCOMPARE(Keyer->PTTMode(), c.mode);
      QCOMPARE(Shared->Options.PTTControl, Form->CbPTTControl->currentIndex());
      QCOMPARE(Link->PTTShown, ToCp1251(c.item));
      QCOMPARE(Keyer->SerialPort.Active(), c.mode == 0);
    }
  }

  void choosingAPortOpensItWithoutKeying() {
    Form->CbRTS->setChecked(true);
    ChooseItem(Form->CbPTTControl, Port);
    QVERIFY(Keyer->SerialPort.Active());
    QCOMPARE(Keyer->SerialPort.Port, Pty->Slave);
    QCOMPARE(Pty->Settings().c_ospeed, 9600u);
    QCOMPARE(Pty->Drain(), std::string());
    QVERIFY(!Keyer->PTTKeyed());
  }

  // The rate is taken at the next choice of a port, not by the open port.
  void baudRateTakesEffectAtTheNextPortChoice() {
    const int indices[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int item = 0; item < Form->CbBaudRate->count(); ++item) {
      ChooseItem(Form->CbBaudRate, Form->CbBaudRate->itemText(item));
      QCOMPARE(Form->BaudIndex, indices[item]);
    }
    ChooseItem(Form->CbBaudRate, QStringLiteral("38400"));
    ChooseItem(Form->CbPTTControl, Port);
    QCOMPARE(Pty->Settings().c_ospeed, 38400u);
    ChooseItem(Form->CbBaudRate, QStringLiteral("1200"));
    QCOMPARE(Pty->Settings().c_ospeed, 38400u);
    ChooseItem(Form->CbPTTControl, Port);
    QCOMPARE(Pty->Settings().c_ospeed, 1200u);
  }

  // String and String+RTS send the filtered commands; RTS alone and no mode
  // write nothing; a release without a key-down sends nothing.
  void stringModesWriteTheFilteredCommands() {
    Form->edPTTDn->setText(QStringLiteral("tx;1"));
    Form->edPTTUp->setText(QStringLiteral("rx;0"));
    Form->CbStr->setChecked(true);
    ChooseItem(Form->CbPTTControl, Port);
    Keyer->PTTUp();
    QCOMPARE(Pty->Drain(), std::string());
    Keyer->PTTDown();
    QVERIFY(Keyer->PTTKeyed());
    QCOMPARE(Pty->Drain(3), std::string("TX1"));
    Keyer->PTTUp();
    QVERIFY(!Keyer->PTTKeyed());
    QCOMPARE(Pty->Drain(3), std::string("RX0"));

    Form->CbRTS->setChecked(true);
    Form->RbHex->setChecked(true);
    ChooseItem(Form->CbPTTControl, Port);  // String+RTS: RTS up at once, no bytes
    Form->edPTTDn->setText(QStringLiteral("fe fe 0a"));
    Form->edPTTUp->setText(QStringLiteral("abc"));
    Keyer->PTTDown();
    Keyer->PTTUp();
    QCOMPARE(Pty->Drain(4), std::string("\xFE\xFE\x0A\xAB"));

    Form->CbStr->setChecked(false);  // RTS only
    Keyer->PTTDown();
    Keyer->PTTUp();
    Form->CbRTS->setChecked(false);
    Keyer->PTTDown();
    Keyer->PTTUp();
    QCOMPARE(Pty->Drain(), std::string());
  }

  // "Test Str" sends the test string on pressing (any mouse button) and
  // nothing on release; disabled outside string mode.
  void testStringOnPress() {
    Form->edPTTTest->setText(QStringLiteral("test"));
    ChooseItem(Form->CbPTTControl, Port);
    Form->show();
    QVERIFY(!Form->sbWriteToCom->isEnabled());
    QTest::mousePress(Form->sbWriteToCom, Qt::LeftButton);
    QTest::mouseRelease(Form->sbWriteToCom, Qt::LeftButton);
    QCOMPARE(Pty->Drain(), std::string());

    Form->hide();
    Form->CbStr->setChecked(true);
    Form->show();
    QVERIFY(Form->sbWriteToCom->isEnabled());
    QTest::mousePress(Form->sbWriteToCom, Qt::LeftButton);
    QCOMPARE(Pty->Drain(4), std::string("TEST"));
    QTest::mouseRelease(Form->sbWriteToCom, Qt::LeftButton);
    QCOMPARE(Pty->Drain(), std::string());
    Form->RbHex->setChecked(true);
    Form->edPTTTest->setText(QStringLiteral("0d 0a"));
    QTest::mousePress(Form->sbWriteToCom, Qt::RightButton);
    QCOMPARE(Pty->Drain(2), std::string("\x0D\x0A"));
    QTest::mouseRelease(Form->sbWriteToCom, Qt::RightButton);
    QVERIFY(!Keyer->PTTKeyed());
  }

  // Checking "String" in front of the operator asks the bilingual question;
  // No and Cancel take "String" back, Yes keeps it.
  void stringModeWarning() {
    const QString expected = QString::fromUtf8(
        "ВНИМАНИЕ! Неверная комманда может повредить ваш трансивер.\r\n"
        "Вы хотите продолжить?\r\n"
        "\r\n"
        "WARNING! Improper command can damage your transceiver.\r\n"
        "Do you want to continue?");
    ChooseItem(Form->CbPTTControl, Port);
    Form->show();
    for (const auto& [button, keeps] :
         {std::pair{QMessageBox::No, false}, std::pair{QMessageBox::Cancel, false},
          std::pair{QMessageBox::Yes, true}}) {
      BoxAnswer box;
      box.Answer(button);
      QTest::mouseClick(Form->CbStr, Qt::LeftButton);
      QVERIFY(box.Seen);
      QCOMPARE(box.Caption, QStringLiteral("Warning"));
      QCOMPARE(box.Text, expected);
      QCOMPARE(box.Icon, QMessageBox::Warning);
      QCOMPARE(box.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      QCOMPARE(Form->CbStr->isChecked(), keeps);
      QCOMPARE(Form->edPTTDn->isEnabled(), keeps);
      QCOMPARE(Form->CbBaudRate->isEnabled(), keeps);
    }
    QTest::mouseClick(Form->CbStr, Qt::LeftButton);  // unchecking asks nothing
    QVERIFY(!Form->CbStr->isChecked());
    Form->hide();
    Form->CbStr->setChecked(true);  // the settings file, while hidden
    QVERIFY(Form->CbStr->isChecked());
    QVERIFY(Form->edPTTDn->isEnabled());
  }

  // The one warning box about the port, which waits for no answer; null
  // when none is shown.
  static QMessageBox* PortWarning() {
    QMessageBox* warning = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        if (warning) return nullptr;  // one at a time
        warning = box;
      }
    return warning;
  }

  // A port that does not open: the operator is told why, and the label says
  // it; the choice still means the serial port, and each key-down tries the
  // port again.
  void portThatCannotBeOpened() {
    TCustomDummyComPort holder;
    holder.Port = Pty->Slave;
    QVERIFY(holder.Open());
    ChooseItem(Form->CbPTTControl, QStringLiteral("LPT"));
    PortList({Port, QStringLiteral("/dev/orme-no-such-port")});
    const std::pair<QString, const char*> cases[] = {{"/dev/orme-no-such-port", "gone"},
                                                     {Port, "busy"}};
    for (const auto& [port, why] : cases) {
      ChooseItem(Form->CbPTTControl, port);
      QVERIFY(!Keyer->SerialPort.Active());
      QCOMPARE(Keyer->PTTMode(), 0);
      QCOMPARE(Link->PTTShown, ToCp1251(port) + " (" + why + ")");
      QMessageBox* warning = PortWarning();
      QVERIFY(warning);
      QCOMPARE(warning->windowTitle(), QStringLiteral("Warning"));
      QCOMPARE(warning->text(), QString::fromStdString(Keyer->SerialPort.LastError().Text));
      QVERIFY(warning->text().contains(port));
      QVERIFY(!warning->isModal());
    }
    Form->CbStr->setChecked(true);
    Form->edPTTDn->setText(QStringLiteral("tx"));
    QCOMPARE(Keyer->PTTDown(), TKeyingResult::CommandNotSent);  // still busy
    QVERIFY(!Keyer->PTTKeyed());
    QCOMPARE(Keyer->PTTUp(), TKeyingResult::Done);
    holder.Close();
    QCOMPARE(Keyer->PTTDown(), TKeyingResult::Done);
    QVERIFY(Keyer->SerialPort.Active());
    QCOMPARE(Link->PTTShown, Pty->Slave);
    QCOMPARE(Pty->Drain(2), std::string("TX"));
  }

  // An adapter pulled while the port is open: keying reports it at once.
  void portThatGoesAway() {
    Form->CbStr->setChecked(true);
    Form->edPTTDn->setText(QStringLiteral("tx"));
    ChooseItem(Form->CbPTTControl, Port);
    QVERIFY(Keyer->SerialPort.Active());
    Pty->Hangup();
    Keyer->PTTDown();
    QVERIFY(!Keyer->SerialPort.Active());
    QCOMPARE(Link->PTTShown, ToCp1251(Port) + " (gone)");
    QMessageBox* warning = PortWarning();
    QVERIFY(warning);
    QVERIFY(warning->text().contains(Port));
    Keyer->PTTUp();
    QVERIFY(!Keyer->PTTKeyed());
  }

  void simulationStabilityKeepsDisableAllCall() {
    const auto syncWordColour = [&] { return Form->EditSyncWord->palette().color(QPalette::Base); };
    Form->cbSimulationStability->setChecked(true);
    Form->cbDisableAllCall->setChecked(true);
    const int updates = Link->TxControlUpdates;
    Form->cbSimulationStability->setChecked(false);
    QVERIFY(!Form->cbDisableAllCall->isChecked());
    QVERIFY(!Form->cbDisableAllCall->isEnabled());
    QVERIFY(!Form->EditSyncWord->isEnabled());
    QVERIFY(!Form->LabelSyncWord->isEnabled());
    QCOMPARE(Shared->SavedAddressing.DisableAllCall, 1);
    QCOMPARE(syncWordColour(), Form->palette().color(QPalette::Button));
    QVERIFY(Link->TxControlUpdates > updates);

    Form->cbSimulationStability->setChecked(true);
    QVERIFY(Form->cbDisableAllCall->isChecked());
    QVERIFY(Form->cbDisableAllCall->isEnabled());
    QVERIFY(Form->EditSyncWord->isEnabled());
    QCOMPARE(syncWordColour(), Form->palette().color(QPalette::Base));

    Form->cbDisableAllCall->setChecked(false);
    Form->cbSimulationStability->setChecked(false);
    QCOMPARE(Shared->SavedAddressing.DisableAllCall, 0);
    Form->cbSimulationStability->setChecked(true);
    QVERIFY(!Form->cbDisableAllCall->isChecked());

    const int before = Link->TxControlUpdates;
    Form->cbUseTimeSync->setChecked(true);
    Form->cbDisableAllCall->setChecked(true);
    QCOMPARE(Link->TxControlUpdates, before + 2);
  }

  // Showing brings the shared perception and beacon delay into the
  // controls' ranges and writes them back, even when a control already
  // holds the bound.
  void showingTakesPerceptionAndBeaconDelay() {
    for (int round = 0; round < 2; ++round) {
      Shared->WaterfallGain = 10;
      Shared->BeaconDelaySeconds = 5000;
      Form->show();
      QCOMPARE(Form->tbRXPerception->value(), 20);
      QCOMPARE(Shared->WaterfallGain, 20);
      QCOMPARE(Form->LabelvRX->text(), QStringLiteral("20%"));
      QCOMPARE(Form->SeBeaconDelay->value(), 3600);
      QCOMPARE(Shared->BeaconDelaySeconds, 3600);
      Form->hide();
    }
    Form->tbRXPerception->setValue(100);
    QCOMPARE(Form->LabelvRX->text(), QStringLiteral("100%"));
    QCOMPARE(Shared->WaterfallGain, 100);
    for (const auto& [typed, kept] : {std::pair{0, 1}, std::pair{99999, 3600}, std::pair{42, 42}}) {
      Form->SeBeaconDelay->setValue(typed);
      QCOMPARE(Shared->BeaconDelaySeconds, kept);
    }
  }

  // The beacon delay typed as the operator types it: a number beyond the
  // range becomes the bound and a field left without a number becomes 1,
  // once the editing ends with Enter or with the focus leaving.
  void typedBeaconDelayIsClamped() {
    const struct {
      const char* typed;
      bool enter;  // else the focus leaves
      int value;
    } cases[] = {
        {"5000", true, 3600}, {"5000", false, 3600}, {"250", true, 250},
        {"", true, 1},        {"", false, 1},        {"0", true, 1},
        {"-20", false, 1},    {"-", true, 1},        {"123456789012345678901234", true, 3600},
    };
    Form->show();
    QSpinBox* box = Form->SeBeaconDelay;
    for (const auto& c : cases) {
      box->setValue(15);
      box->selectAll();
      QTest::keyClick(box, Qt::Key_Backspace);
      QTest::keyClicks(box, QString::fromLatin1(c.typed));
      if (c.enter) {
        QTest::keyClick(box, Qt::Key_Return);
      } else {
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &leave);
      }
      QVERIFY2(box->value() == c.value, c.typed);
      QCOMPARE(box->text(), QString::number(c.value));
      QCOMPARE(Shared->BeaconDelaySeconds, c.value);
    }
    QTest::keyClicks(box, QStringLiteral("x"));  // no number is typed
    QCOMPARE(box->text(), QString::number(box->value()));
  }

  void showAndHide() {
    Form->show();
    QVERIFY(!Link->SettingsCommandEnabled);
    Form->move(123, 77);
    QTest::mouseClick(Form->SbOk, Qt::LeftButton);
    QVERIFY(!Form->isVisible());
    QVERIFY(Link->SettingsCommandEnabled);
    const QPoint at = Form->pos();
    Form->move(300, 300);
    Form->show();
    QCOMPARE(Form->pos(), at);
    Link->SettingsCommandEnabled = false;
    Form->cbAWS->setChecked(true);  // applied at once, Cancel undoes nothing
    QTest::mouseClick(Form->SbCancel, Qt::LeftButton);
    QVERIFY(!Form->isVisible());
    QVERIFY(Link->SettingsCommandEnabled);
    QVERIFY(Form->cbAWS->isChecked());
  }

  void displayOptions() {
    Form->cbAWS->setChecked(true);
    QVERIFY(Link->AwsImageVisible);
    Form->cbAWS->setChecked(false);
    QVERIFY(!Link->AwsImageVisible);
    Form->CbVector->setChecked(false);
    QVERIFY(!Shared->VectorDisplayOn);
    Form->CbVector->setChecked(true);
    QVERIFY(Shared->VectorDisplayOn);
    QCOMPARE(Link->VectorRepaints, 2);
  }

  // Input: the receiver stops, and starts again on a supported device; an
  // unsupported one leaves it off with RX disabled.
  void inputDeviceChoice() {
    Form->CbWaveInDevice->addItems({"0 : default", "1 : Unsupported Device", "10 : plughw:PCH,0"});
    Link->RxDown = true;
    ChooseItem(Form->CbWaveInDevice, QStringLiteral("10 : plughw:PCH,0"));
    QCOMPARE(Link->Calls, (std::vector<std::string>{"SwitchWaveIn(off)", "SwitchWaveIn(on)"}));
    QCOMPARE(Link->WaveInDevice, 2);
    QVERIFY(Link->RxDown && Link->RxEnabled);
    QCOMPARE(Link->StatusPanels[0], std::string(" In: plughw:PCH,0"));

    Link->Calls.clear();
    ChooseItem(Form->CbWaveInDevice, QStringLiteral("1 : Unsupported Device"));
    QCOMPARE(Link->Calls, std::vector<std::string>{"SwitchWaveIn(off)"});
    QCOMPARE(Link->WaveInDevice, 2);
    QVERIFY(!Link->RxDown && !Link->RxEnabled);
    QCOMPARE(Link->StatusPanels[0], std::string(" In: Unsupported Device"));

    Link->Calls.clear();
    ChooseItem(Form->CbWaveInDevice, QStringLiteral("0 : default"));  // RX was up: stays up
    QVERIFY(Link->Calls.empty());
    QCOMPARE(Link->WaveInDevice, 0);
    QVERIFY(!Link->RxDown && Link->RxEnabled);
  }

  // Output: the mixer is reopened on the chosen device; an unsupported one
  // leaves no mixer and TX disabled.
  void outputDeviceChoice() {
    Form->CbWaveOutDevice->addItems({"0 : default", "1 : plughw:PCH,0", "2 : Unsupported Device"});
    ChooseItem(Form->CbWaveOutDevice, QStringLiteral("1 : plughw:PCH,0"));
    ChooseItem(Form->CbWaveOutDevice, QStringLiteral("0 : default"));
    QCOMPARE(Link->Calls,
             (std::vector<std::string>{"OpenMixer(1)", "Mixer1ControlChange", "CloseMixer",
                                       "OpenMixer(0)", "Mixer1ControlChange"}));
    QCOMPARE(Link->WaveOutDevice, 0);
    QVERIFY(Link->TxEnabled);
    QCOMPARE(Link->StatusPanels[1], std::string(" Out: default"));
    Link->Calls.clear();
    ChooseItem(Form->CbWaveOutDevice, QStringLiteral("2 : Unsupported Device"));
    QCOMPARE(Link->Calls, std::vector<std::string>{"CloseMixer"});
    QCOMPARE(Link->WaveOutDevice, 0);
    QVERIFY(!Link->TxEnabled);
    QCOMPARE(Link->StatusPanels[1], std::string(" Out: Unsupported Device"));
  }

  // Without any device the lists are empty: Default leaves the devices off.
  void defaultWithoutDevices() {
    Link->RxDown = true;
    QTest::mouseClick(Form->SeDefSound, Qt::LeftButton);
    QCOMPARE(Link->Calls, std::vector<std::string>{"SwitchWaveIn(off)"});
    QVERIFY(!Link->RxDown && !Link->RxEnabled && !Link->TxEnabled);
    QCOMPARE(Link->StatusPanels[0], std::string(" In"));
    QCOMPARE(Link->StatusPanels[1], std::string(" Out"));
  }

  // Each Default button restores its own page, and "All Default" all three.
  void defaultButtons() {
    Form->CbWaveInDevice->addItems({"0 : default", "1 : plughw:PCH,0"});
    Form->CbWaveOutDevice->addItems({"0 : default", "1 : plughw:PCH,0"});
    // Changed while hidden: checking "String" asks no question then.
    const auto changeEverything = [&] {
      Form->hide();
      ChooseItem(Form->CbWaveInDevice, QStringLiteral("1 : plughw:PCH,0"));
      ChooseItem(Form->CbWaveOutDevice, QStringLiteral("1 : plughw:PCH,0"));
      Form->cbAWS->setChecked(false);
      Form->cbVox->setChecked(true);
      Form->tbRXPerception->setValue(80);
      Form->CbVector->setChecked(false);
      ChooseItem(Form->CbBaudRate, QStringLiteral("115200"));
      Form->CbRTS->setChecked(false);
      Form->CbStr->setChecked(true);
      Form->cbUseTimeSync->setChecked(true);
      Form->cbSimulationStability->setChecked(true);
      Form->cbDisableAllCall->setChecked(true);
      Form->SeBeaconDelay->setValue(99);
      Form->show();
    };
    const auto soundPageIsDefault = [&] {
      return Link->WaveInDevice == 0 && Link->WaveOutDevice == 0 && Form->cbAWS->isChecked() &&
             !Form->cbVox->isChecked() && Shared->WaterfallGain == 50 &&
             Form->LabelvRX->text() == "50%" && Form->CbVector->isChecked() &&
             Link->StatusPanels[0] == " In: default" && Link->StatusPanels[1] == " Out: default";
    };
    const auto portPageIsDefault = [&] {
      return Form->CbBaudRate->currentText() == "9600" && Form->BaudIndex == 6 &&
             Form->CbRTS->isChecked() && !Form->CbStr->isChecked();
    };
    const auto systemPageIsDefault = [&] {
      return !Form->cbUseTimeSync->isChecked() && !Form->cbSimulationStability->isChecked() &&
             !Form->cbDisableAllCall->isChecked() && Form->SeBeaconDelay->value() == 15 &&
             Shared->BeaconDelaySeconds == 15;
    };
    // Checking "RTS" while "String" is checked asks the string-mode question
    // again; it is answered Yes.
    ModalBoxes boxes(QMessageBox::Yes);
    ChooseItem(Form->CbPTTControl, Port);
    changeEverything();
    QTest::mouseClick(Form->SeDefSound, Qt::LeftButton);
    QVERIFY(soundPageIsDefault() && !portPageIsDefault() && !systemPageIsDefault());
    changeEverything();
    QTest::mouseClick(Form->SbDefPort, Qt::LeftButton);
    QVERIFY(!soundPageIsDefault() && portPageIsDefault() && !systemPageIsDefault());
    QVERIFY(!Form->edPTTDn->isEnabled());
    changeEverything();
    const int updates = Link->TxControlUpdates;
    QTest::mouseClick(Form->SbDefWtf, Qt::LeftButton);
    QVERIFY(!soundPageIsDefault() && !portPageIsDefault() && systemPageIsDefault());
    QVERIFY(Link->TxControlUpdates > updates);
    changeEverything();
    QTest::mouseClick(Form->SbAllDef, Qt::LeftButton);
    QVERIFY(soundPageIsDefault() && portPageIsDefault() && systemPageIsDefault());
  }

  // The options live in the shared record: what the operator sets in the
  // dialog is there at once.
  void controlsWriteTheOptions() {
    const TModemSettings& o = Shared->Options;
    const struct {
      QAbstractButton* box;
      std::function<bool()> option;
    } boxes[] = {
        {Form->cbAWS, [&] { return o.AWS; }},
        {Form->cbSimulationStability, [&] { return o.SimulationStability == 1; }},
        {Form->CbVector, [&] { return o.ShowVector; }},
        {Form->cbVox, [&] { return o.VOX; }},
        {Form->CbRTS, [&] { return o.CbRTS; }},
        {Form->cbUseTimeSync, [&] { return o.UseTimeSync; }},
        {Form->RbHex, [&] { return o.HEX && !o.ASCII; }},
    };
    for (const auto& b : boxes) {
      b.box->setChecked(!b.box->isChecked());
      QCOMPARE(b.option(), b.box->isChecked());
      b.box->setChecked(!b.box->isChecked());
      QCOMPARE(b.option(), b.box->isChecked());
    }
    // "Disable All Call" is in force while "Simulation Stability" is, and
    // not when it is checked but disabled.
    Form->cbSimulationStability->setChecked(true);
    Form->cbDisableAllCall->setChecked(true);
    QCOMPARE(o.DisableAllCall, 1);
    Form->cbDisableAllCall->setEnabled(false);
    QCOMPARE(o.DisableAllCall, 0);

    const struct {
      QLineEdit* edit;
      const std::string* option;
    } edits[] = {{Form->edPTTDn, &o.PTTDn},
                 {Form->edPTTUp, &o.PTTUp},
                 {Form->edPTTTest, &o.PTTTest},
                 {Form->EditSyncWord, &o.SyncWord}};
    for (const auto& e : edits) {
      e.edit->setText(FromCp1251("\xcf\xf0\xe8"));  // Cyrillic
      QCOMPARE(*e.option, std::string("\xcf\xf0\xe8"));
    }
    Form->CbBaudRate->setCurrentIndex(7);
    QCOMPARE(o.BaudRate, 7);
    ChooseItem(Form->CbPTTControl, QStringLiteral("OFF"));
    QCOMPARE(o.PTTControl, Form->CbPTTControl->count() - 1);
  }

  // A room that changed an option tells the dialog: its control follows and
  // its handler runs as at the operator's click.
  void roomsChangesAreShown() {
    TModemSettings& o = Shared->Options;
    TOptionsView& view = *Form;
    o.AWS = false;
    view.ShowAWS();
    QVERIFY(!Form->cbAWS->isChecked());
    QVERIFY(!Link->AwsImageVisible);
    o.ShowVector = false;
    view.ShowVector();
    QVERIFY(!Form->CbVector->isChecked());
    QCOMPARE(Link->VectorRepaints, 1);

    o.SimulationStability = 1;
    view.ShowSimulationStability();
    QVERIFY(Form->cbSimulationStability->isChecked());
    QVERIFY(Form->cbDisableAllCall->isEnabled());
    o.DisableAllCall = 1;
    view.ShowDisableAllCall();
    QVERIFY(Form->cbDisableAllCall->isChecked());
    // Turned off, it keeps "Disable All Call" for its return.
    o.SimulationStability = 0;
    view.ShowSimulationStability();
    QVERIFY(!Form->cbDisableAllCall->isChecked());
    QCOMPARE(o.DisableAllCall, 0);
    QCOMPARE(Shared->SavedAddressing.DisableAllCall, 1);

    // Before the dialog is attached, the relay drops the change.
    TOptionsViewRelay relay;
    relay.ShowAWS();
    relay.Attach(Form.get());
    o.AWS = true;
    relay.ShowAWS();
    QVERIFY(Form->cbAWS->isChecked());
  }
};

QTEST_MAIN(SettingsFormTest)
#include "SettingsFormTest.moc"
