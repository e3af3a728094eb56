// The settings file room: what the program's start reads and sets up, what
// a close writes, and the faults of stored values. Every case runs the
// seven windows on a settings folder of its own and ALSA's null devices;
// the screen is wide enough for the waterfall panel's default width.

#include <QTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/ModemDisplays.h"
#include "app/ModemWindows.h"
#include "app/SettingsFile.h"
#include "app/Transmitter.h"
#include "devices/TLptPortConnection.h"
#include "devices/TWaveIn.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TPresetForm.h"
#include "settings/TSettingsForm.h"
#include "shared/ModemSettings.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SettingsFolder.h"
#include "tests/support/SettingsKeyTable.h"
#include "tests/support/TestPorts.h"
#include "widgets/Cp1251.h"
#include "widgets/TPaintBox.h"
#include "widgets/TPanel.h"

namespace {

namespace fs = std::filesystem;

// Parallel ports in memory: the data and control registers of a present
// port keep what is written; an absent port refuses every access.
class MemoryPorts final : public TLptRegisterAccess {
 public:
  explicit MemoryPorts(std::array<bool, 3> present) : Present(present) {}
  bool IsOpen() const override { return true; }
  bool Read(int port, std::uint8_t reg, std::uint8_t& value) override {
    if (!Present[static_cast<std::size_t>(port)]) return false;
    value = Registers[static_cast<std::size_t>(port)][reg];
    return true;
  }
  bool Write(int port, std::uint8_t reg, std::uint8_t value) override {
    if (!Present[static_cast<std::size_t>(port)] || reg == LptStatusReg) return false;
    Registers[static_cast<std::size_t>(port)][reg] = value;
    return true;
  }

 private:
  std::array<bool, 3> Present;
  std::array<std::array<std::uint8_t, 3>, 3> Registers{};
};

}  // namespace

class SettingsFileTest : public QObject {
  Q_OBJECT

 private:
  AlsaTestConfig alsa{"settingsfile"};
  std::unique_ptr<SettingsFolder> folder;
  TSharedState shared;
  std::unique_ptr<ModemWindows> windows;
  TMainModemForm* form = nullptr;
  MainFormControls* c = nullptr;
  TSettingsForm* settings = nullptr;

  // The windows over a folder whose settings file holds text (none when
  // empty); ports, when given, stand for the parallel ports, serialPorts
  // for the serial ports.
  void Start(const std::string& text, std::array<bool, 3> ports = {false, false, false},
             const std::vector<std::string>& serialPorts = {}) {
    folder = std::make_unique<SettingsFolder>("settingsfile", text);
    shared.StartDir = folder->Path;
    windows = std::make_unique<ModemWindows>(shared);
    KeepOffMachinePorts(*windows, serialPorts);
    form = &windows->MainModemForm();
    c = &form->Controls();
    settings = windows->Dialogs().SettingsForm;
    if (ports != std::array<bool, 3>{false, false, false}) {
      form->Keyer().MakeLptPort = [ports] {
        return std::make_unique<TLptPortConnection>(std::make_unique<MemoryPorts>(ports));
      };
    }
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
  }

  // Items of the PTT port list before the start adds "LPT" and "OFF".
  static int SerialPortItems() {
    SettingsFolder scratch("settingsfile-ports", "");
    TSharedState state;
    state.StartDir = scratch.Path;
    ModemWindows probe(state);
    KeepOffMachinePorts(probe);
    return probe.Dialogs().SettingsForm->CbPTTControl->count();
  }

  std::string Section(const std::string& name) const {
    TIniFile ini;
    ini.Open(folder->SettingsFile());
    std::string text = "[" + name + "]\r\n";
    for (const auto& line : ini.ReadSectionLines(name))
      text += line.Key + "=" + line.Value + "\r\n";
    return text;
  }

 private slots:
  void cleanup() {
    windows.reset();
    folder.reset();
    // A fresh state for the next case, made in place: the state is never
    // copied, its other names being bound to its own options.
    std::destroy_at(&shared);
    std::construct_at(&shared);
  }

  // A first start without a file: "Save Log On Exit" checked, a beacon
  // delay of 15 s, the shipped presets, the first PTT port, the receiver
  // off; its close writes every key with its default in the file's order.
  void aFirstStartWritesEveryDefault() {
    PseudoTerminal port;
    Start("", {false, false, false}, {port.Slave});
    QVERIFY(c->Messages.mnuAutoSaveLog->isChecked());
    QCOMPARE(shared.BeaconDelaySeconds, 15);
    QCOMPARE(windows->Dialogs().PresetForm->Edits[0]->text(), QStringLiteral(" Hellow!"));
    QCOMPARE(c->Editing.SpeedButtons[8]->toolTip(), QStringLiteral(" 73!"));
    QCOMPARE(settings->CbPTTControl->currentIndex(), 0);
    QVERIFY(form->Keyer().SerialPort.Active());
    QVERIFY(!c->Audio.BtnRX->isChecked());
    QCOMPARE(form->windowTitle(), QStringLiteral("Unknown - Ormel 2.0b"));
    for (const char* name : {"InBox", "OutBox", "LogFiles"})
      QVERIFY(fs::is_directory(folder->Path / name));
    QCOMPARE(form->Settings().InBoxFolder, folder->Path / "InBox");
    const fs::path log = form->Messages().Log().LogFileName;
    QCOMPARE(log.parent_path(), folder->Path / "LogFiles");
    QVERIFY(QRegularExpression(R"(^\d\d\.\d\d\.\d{4} \d\d\.\d\d\.\d\d\.txt$)")
                .match(QString::fromStdString(log.filename().string()))
                .hasMatch());

    QVERIFY(form->close());
    SettingsKeyList expected = DefaultSettingsKeys();
    SetKey(expected, "Width", std::to_string(form->width()));
    SetKey(expected, "Height", std::to_string(form->height()));
    SetKey(expected, "Volume", std::to_string(c->Editing.tbMain->value()));
    QCOMPARE(folder->ReadSettings(),
             SettingsSectionText(expected) + "[Orme]\r\nPTTControlName=" + port.Slave + "\r\n");
  }

  // Every key away from its default, and what another version or the
  // operator put in the file, comes back unchanged from a start and a close.
  void everyKeyRoundTrips() {
    const int serialPorts = SerialPortItems();
    SettingsKeyList keys = {
        {"Autoanswer", "1"},   {"Left", "30"},
        {"Top", "40"},         {"Width", "760"},
        {"Height", "330"},     {"SMSHeight", "50"},
        {"Group", "7"},        {"For", "9"},
        {"CallSign", "2"},     {"WInDevice", "0"},
        {"WOutDevice", "0"},   {"AutoSaveLog", "1"},
        {"WtfRange", "2"},     {"AnswStr", "QSL \xE4\xE0"},
        {"Protcol", "1"},      {"PTTControl", std::to_string(serialPorts + 1)},
        {"Waterfall", "1"},    {"RXPerception", "70"},
        {"BaudRate", "5"},     {"CbRTS", "0"},
        {"CbStr", "1"},        {"PTTDn", "FE FE 0A"},
        {"PTTUp", "FE FE 0B"}, {"PTTTest", "\" test \""},
        {"ShowVector", "0"},   {"SpectrWidth", "120"},
        {"ASCII", "0"},        {"HEX", "1"},
        {"UseTimeSync", "1"},  {"VOX", "1"},
        {"Volume", "127"},
    };
    for (int i = 1; i <= 9; ++i)
      keys.push_back(
          {"T" + std::to_string(i), "\"  \xCF\xF0\xE8\xE2\xE5\xF2 " + std::to_string(i) + "\""});
    for (int i = 1; i <= 9; ++i)
      keys.push_back(
          {"A" + std::to_string(i), i == 3 ? "QSL \xE4\xE0" : "Answer " + std::to_string(i)});
    const SettingsKeyList tail = {{"AtnNum", "3"},
                                  {"AllCall", "1"},
                                  {"BeaconDelay", "60"},
                                  {"SimulationStability", "1"},
                                  {"DisableAllCall", "1"},
                                  {"Sharpen", "0"},
                                  {"AWS", "0"},
                                  {"DefWord", "0"},
                                  {"RX", "1"},
                                  {"Unknown", "kept"}};
    keys.insert(keys.end(), tail.begin(), tail.end());
    const std::string text = "; the operator's note\r\n" + SettingsSectionText(keys) +
                             "\r\n[Orme]\r\nPTTControlName=OFF\r\n[Other]\r\nKey=value\r\n";
    Start(text, {false, true, false});

    // What the start made of it.
    QCOMPARE(form->pos(), QPoint(30, 40));
    QCOMPARE(form->size(), QSize(760, 330));
    QCOMPARE(c->Editing.MemoSMS->height(), 50);
    QVERIFY(c->Layout.PanelSpectr->isVisible());
    QCOMPARE(settings->CbPTTControl->currentText(), QStringLiteral("OFF"));
    QCOMPARE(settings->CbPTTControl->itemText(serialPorts), QStringLiteral("LPT"));
    QVERIFY(form->Keyer().LptPresent);
    QCOMPARE(form->Keyer().LptPortId, LptPort2);
    QVERIFY(c->Displays.N024000Hz->isChecked());
    QCOMPARE(shared.WaterfallGain, 70);
    QCOMPARE(shared.BeaconDelaySeconds, 60);
    QCOMPARE(shared.AnswerIndex, 3);
    QCOMPARE(shared.AnswerText, std::string("QSL \xE4\xE0"));
    QCOMPARE(c->Addressing.BtnAutoanswer->toolTip(), FromCp1251("QSL \xE4\xE0"));
    QCOMPARE(c->Editing.SpeedButtons[3]->toolTip(), FromCp1251("  \xCF\xF0\xE8\xE2\xE5\xF2 4"));
    QVERIFY(!c->Messages.mnuAutoSaveLog->isChecked());
    QVERIFY(settings->RbHex->isChecked() && !settings->RbASCII->isChecked());
    // All Call, down at start, keeps "Simulation Stability" off until it
    // comes up again.
    QVERIFY(!settings->cbSimulationStability->isChecked());
    QCOMPARE(shared.SavedAddressing.SimulationStability, std::uint8_t(1));
    QVERIFY(!shared.DefaultPasswordInUse);
    QVERIFY(c->Audio.BtnRX->isChecked());
    QVERIFY(c->Addressing.BtnAllCall->isChecked());
    QVERIFY(!c->Editing.ImageAWS->isVisible());

    QVERIFY(form->close());
    // The slider follows the mixer and is not read: its position is written.
    std::string expected = text;
    expected.replace(expected.find("Volume=127"), 10,
                     "Volume=" + std::to_string(c->Editing.tbMain->value()));
    QCOMPARE(folder->ReadSettings(), expected);
    QVERIFY(!c->Addressing.BtnAutoanswer->isChecked());  // put up at the close
  }

  // Stored values that would misbehave are brought into range when read.
  void storedValuesOutOfRangeAreClamped() {
    Start(
        "[Quorvantel]\r\nProtcol=7\r\nWInDevice=-1\r\nWOutDevice=99\r\nBeaconDelay=0\r\n"
        "WtfRange=-3\r\nRXPerception=500\r\nAtnNum=12\r\nSpectrWidth=3\r\n"
        "Left=5000\r\nTop=-10\r\nWidth=700\r\nHeight=300\r\nSMSHeight=100000\r\n");
    QCOMPARE(form->Addressing().Protocol, ProtocolV20);
    QCOMPARE(form->Engine().WaveInDevice, 0);
    QCOMPARE(form->Engine().WaveOutDevice, 0);
    QCOMPARE(settings->CbWaveInDevice->currentIndex(), 0);
    QCOMPARE(settings->CbWaveOutDevice->currentIndex(), 0);
    QCOMPARE(shared.BeaconDelaySeconds, 1);
    QCOMPARE(form->Displays().WtfRange, 0);
    QVERIFY(c->Displays.N04800Hz->isChecked());
    QCOMPARE(shared.WaterfallGain, 100);
    // An answer number outside 1 to 9 keeps the first answer.
    QCOMPARE(shared.AnswerIndex, 1);
    QVERIFY(windows->Dialogs().AtnSetupForm->RadioButtons[0]->isChecked());
    QCOMPARE(c->Layout.PanelSpectr->width(), c->Displays.RulerPaintBox->width() + 4);
    // Bounds off the screen centre the window; the panes keep their minimum.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(form->pos(), QPoint((screen.width() - 700) / 2, (screen.height() - 300) / 2));
    QCOMPARE(c->Messages.MemoSMSFrom->height(), 30);
  }

  // Bounds at the ends of 32 bits, as a damaged or hostile file holds them:
  // moving the window there overflowed its edges before any check. They
  // are brought into the window system's range first, and the window comes
  // onto the screen, no larger than the screen.
  void extremeBoundsAreClampedBeforeUse_data() {
    QTest::addColumn<QString>("bounds");
    QTest::newRow("top") << "Top=2147483647";
    QTest::newRow("left") << "Left=2147483647";
    QTest::newRow("both lowest") << "Left=-2147483648\r\nTop=-2147483648";
    QTest::newRow("largest size") << "Left=2147483647\r\nWidth=2147483647\r\nHeight=2147483647";
    QTest::newRow("lowest size") << "Top=2147483647\r\nWidth=-2147483648\r\nHeight=-2147483648";
  }
  void extremeBoundsAreClampedBeforeUse() {
    QFETCH(QString, bounds);
    Start("[Quorvantel]\r\n" + bounds.toStdString() + "\r\n");
    const QRect screen(QPoint(0, 0), QGuiApplication::primaryScreen()->size());
    // The window's own area is as large as the screen at most; its frame
    // may stand a little beyond.
    const QRect window = form->geometry();
    const QString where = QStringLiteral("%1,%2 %3x%4 on %5x%6")
                              .arg(window.x())
                              .arg(window.y())
                              .arg(window.width())
                              .arg(window.height())
                              .arg(screen.width())
                              .arg(screen.height());
    QVERIFY2(screen.contains(form->pos()), qPrintable(where));
    QVERIFY2(window.width() <= screen.width() && window.height() <= screen.height(),
             qPrintable(where));
  }

  void theDeviceListsAndTheirPanels() {
    Start(DesignSettings);
    QVERIFY(settings->CbWaveInDevice->count() >= 1);
    QCOMPARE(settings->CbWaveInDevice->itemText(0).left(4), QStringLiteral("0 : "));
    QCOMPARE(settings->CbWaveInDevice->currentIndex(), 0);
    const QString in = settings->CbWaveInDevice->currentText();
    QCOMPARE(c->Audio.StatusPanels[0]->text(), " In" + in.mid(in.indexOf(':')));
    const QString out = settings->CbWaveOutDevice->currentText();
    QCOMPARE(c->Audio.StatusPanels[1]->text(), " Out" + out.mid(out.indexOf(':')));
    // ALSA's null device takes the modem's format.
    QCOMPARE(in, QStringLiteral("0 : default"));
    QVERIFY(c->Audio.BtnRX->isEnabled());
    QVERIFY(c->Transmit.BtnTX->isEnabled());
  }

  // The PTT choice is found again by its name: a port list that shifted
  // never keys another line, and a choice that is gone is "OFF".
  void theChosenPTTLineOrNone_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("lpt");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("warning");
    QTest::newRow("OFF after an LPT appeared") << "PTTControl=0\r\n[Orme]\r\nPTTControlName=OFF\r\n"
                                               << true << "OFF"
                                               << "";
    QTest::newRow("LPT gone") << "PTTControl=0\r\n[Orme]\r\nPTTControlName=LPT\r\n"
                              << false << "OFF"
                              << "The PTT port \"LPT\" chosen last time is not there";
    QTest::newRow("a serial port gone")
        << "PTTControl=0\r\n[Orme]\r\nPTTControlName=/dev/ttyUSB7\r\n"
        << true << "OFF"
        << "\"/dev/ttyUSB7\" chosen last time";
    QTest::newRow("an index that cannot be checked") << "PTTControl=0\r\n"
                                                     << true << "OFF"
                                                     << "cannot be checked";
    QTest::newRow("a negative index") << "PTTControl=-1\r\n"
                                      << false << "OFF"
                                      << "cannot be checked";
    QTest::newRow("LPT found again") << "PTTControl=5\r\n[Orme]\r\nPTTControlName=LPT\r\n"
                                     << true << "LPT"
                                     << "";
  }

  void theChosenPTTLineOrNone() {
    QFETCH(QString, stored);
    QFETCH(bool, lpt);
    QFETCH(QString, chosen);
    QFETCH(QString, warning);
    ModalBoxes boxes;
    Start("[Quorvantel]\r\n" + stored.toStdString(), {lpt, false, false});
    QCOMPARE(settings->CbPTTControl->currentText(), chosen);
    QCOMPARE(shared.Options.PTTControl, settings->CbPTTControl->currentIndex());
    // Told at the first show, so over the window once it is up.
    QCoreApplication::processEvents();
    const QStringList texts = boxes.Texts + ShownWarnings();
    if (warning.isEmpty()) {
      QVERIFY2(texts.isEmpty(), qPrintable(texts.join('|')));
    } else {
      QCOMPARE(texts.size(), 1);
      QVERIFY2(texts[0].contains(warning), qPrintable(texts[0]));
      QVERIFY(texts[0].contains("PTT is OFF"));
    }
    QVERIFY(form->close());
    QCOMPARE(Section("Orme"), "[Orme]\r\nPTTControlName=" + chosen.toStdString() + "\r\n");
  }

  // The serial port chosen last time opens at the baud rate stored with it,
  // not at the rate the port list starts with.
  void theStoredBaudRateOpensThePort() {
    PseudoTerminal pty;
    pty.SetSpeed(1200);
    folder = std::make_unique<SettingsFolder>(
        "settingsfile-baud",
        DesignSettings + "BaudRate=6\r\n[Orme]\r\nPTTControlName=" + pty.Slave + "\r\n");
    shared.StartDir = folder->Path;
    windows = std::make_unique<ModemWindows>(shared);
    form = &windows->MainModemForm();
    settings = windows->Dialogs().SettingsForm;
    settings->CbPTTControl->insertItem(0, QString::fromStdString(pty.Slave));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(settings->CbPTTControl->currentText(), QString::fromStdString(pty.Slave));
    QCOMPARE(settings->CbBaudRate->currentText(), QStringLiteral("38400"));
    QVERIFY(form->Keyer().SerialPort.Active());
    QCOMPARE(pty.Settings().c_ospeed, 38400u);
    QVERIFY(form->close());
  }

  // A maximized window keeps the bounds it had before in the file.
  void aMaximizedWindowLeavesItsBounds() {
    const std::string bounds =
        "[Quorvantel]\r\nLeft=11\r\nTop=12\r\nWidth=701\r\nHeight=302\r\nSMSHeight=40\r\n";
    Start(bounds);
    form->showMaximized();
    QTRY_VERIFY(form->isMaximized());
    QVERIFY(form->close());
    QVERIFY(folder->ReadSettings().starts_with(bounds));
  }

  // With All Call up the box's state is stored and the box unchecked; with
  // All Call down the state saved when it went down stays.
  void simulationStabilityAtClose() {
    Start(DesignSettings);
    settings->cbSimulationStability->setChecked(true);
    QVERIFY(form->close());
    QVERIFY(!settings->cbSimulationStability->isChecked());
    QVERIFY(folder->ReadSettings().find("\r\nSimulationStability=1\r\n") != std::string::npos);
    cleanup();

    Start(DesignSettings);
    settings->cbSimulationStability->setChecked(true);
    c->Addressing.BtnAllCall->setChecked(true);
    shared.SavedAddressing.SimulationStability = 0;
    QVERIFY(form->close());
    QVERIFY(settings->cbSimulationStability->isChecked());
    QVERIFY(folder->ReadSettings().find("\r\nSimulationStability=0\r\n") != std::string::npos);
  }

  // "Save Log On Exit" saves the log at the close; a log that cannot be
  // saved keeps the window open and writes nothing, until the item is
  // unchecked.
  void theLogAtClose() {
    Start(DesignSettings);
    form->LogMessage("T", "0", true, false,
                     {"RA3XYZ", "Each and All", "Every One", "0", "Hi", "18.12.2026 05:57:46"});
    c->Transmit.BtnBeacon->setChecked(true);
    form->Decoder().RxDecoding = true;
    QVERIFY(form->close());
    QVERIFY(!c->Transmit.BtnBeacon->isChecked());
    const fs::path log = form->Messages().Log().LogFileName;
    QVERIFY(fs::exists(log));
    QCOMPARE(fs::file_size(log), form->Messages().Log().Text().size());
    cleanup();

    Start(DesignSettings);
    form->LogMessage("T", "0", true, false, {"RA3XYZ", "", "", "0", "Hi", ""});
    fs::remove_all(folder->Path / "LogFiles");
    std::ofstream(folder->Path / "LogFiles") << "a file in the folder's place";
    {
      ModalBoxes boxes;
      QVERIFY(!form->close());
      QCOMPARE(boxes.Texts.size(), 1);
    }
    QVERIFY(form->isVisible());
    QCOMPARE(folder->ReadSettings(), DesignSettings);
    c->Messages.mnuAutoSaveLog->setChecked(false);
    QVERIFY(form->close());
    QVERIFY(folder->ReadSettings().find("\r\nAutoSaveLog=1\r\n") != std::string::npos);
  }

  // A settings file that cannot be written is reported; the operator keeps
  // the window open, or closes without it.
  void aFileThatCannotBeWrittenIsReported() {
    Start(DesignSettings);
    {
      const FileSizeLimit full;
      ModalBoxes boxes(QMessageBox::No);
      QVERIFY(!form->close());
      QCOMPARE(boxes.Texts.size(), 1);
      QVERIFY2(boxes.Texts[0].contains(QString::fromStdString(folder->SettingsFile().string())),
               qPrintable(boxes.Texts[0]));
      QVERIFY(boxes.Texts[0].contains("Close without saving the settings?"));
    }
    QVERIFY(form->isVisible());
    QVERIFY(form->close());
    QVERIFY(folder->ReadSettings().find("\r\nRX=0\r\n") != std::string::npos);
    cleanup();

    Start(DesignSettings);
    const FileSizeLimit full;
    ModalBoxes boxes(QMessageBox::Yes);
    QVERIFY(form->close());
    QCOMPARE(folder->ReadSettings(), DesignSettings);
  }

  // Every way a close is refused puts back what the close stopped or put
  // away: the receiver, "Simulation Stability", the test tone that is down
  // (in force again, not the checked protocol item) and the beacon, which
  // goes on sending. Refused by a log that cannot be saved, by a settings
  // file that cannot be written on a full disk and the answer No, and by a
  // message logged while the input closes.
  void everyRefusedClosePutsBackWhatItChanged_data() {
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("beacon");  // else the test tone is down
    for (const char* refusal : {"log", "full disk", "logged while closing"})
      for (bool beacon : {false, true})
        QTest::addRow("%s, %s", refusal, beacon ? "beacon" : "test tone")
            << QString::fromLatin1(refusal) << beacon;
  }
  void everyRefusedClosePutsBackWhatItChanged() {
    QFETCH(QString, refusal);
    QFETCH(bool, beacon);
    Start(DesignSettings);
    AudioEngine& engine = form->Engine();
    c->Addressing.mnuMorse->trigger();  // sends without addressing
    c->Editing.MemoSMS->setPlainText(QStringLiteral("test"));
    settings->cbSimulationStability->setChecked(true);
    c->Audio.BtnRX->click();
    QTRY_VERIFY(engine.RxActive);
    if (beacon) {
      c->Transmit.BtnBeacon->click();
      QVERIFY(form->Transmit().TxBusy);
    } else {
      c->Transmit.BtnTestTone->click();
      QCOMPARE(int(form->Addressing().Protocol), int(ProtocolTestTone));
    }

    std::optional<FileSizeLimit> full;
    if (refusal == "log") {
      form->LogMessage("T", "0", true, false, {"RA3XYZ", "", "", "0", "Hi", ""});
      fs::remove_all(folder->Path / "LogFiles");
      std::ofstream(folder->Path / "LogFiles") << "a file in the folder's place";
    } else if (refusal == "full disk") {
      full.emplace(64);
    } else {
      // The message of a frame that the input's last buffers completed.
      connect(
          engine.WaveIn.get(), &TWaveDevice::Closed, this,
          [this] {
            form->LogMessage("T", "0", true, false, {"RA3XYZ", "", "", "0", "Hi", ""});
          },
          Qt::SingleShotConnection);
    }
    {
      ModalBoxes boxes(QMessageBox::No);
      QVERIFY(!form->close());
      QCOMPARE(boxes.Texts.size(), refusal == "logged while closing" ? 0 : 1);
    }
    full.reset();
    QVERIFY(form->isVisible());
    QVERIFY(settings->cbSimulationStability->isChecked());
    QVERIFY(c->Audio.BtnRX->isChecked());
    QTRY_VERIFY(engine.RxActive);
    if (beacon) {
      QVERIFY(c->Transmit.BtnBeacon->isChecked());
      QTRY_VERIFY(form->Transmit().TxBusy);  // sending again
      c->Transmit.BtnBeacon->click();
      QTRY_VERIFY(!form->Transmit().TxBusy);
    } else {
      QVERIFY(c->Transmit.BtnTestTone->isChecked());
      QCOMPARE(int(form->Addressing().Protocol), int(ProtocolTestTone));
      QCOMPARE(c->Addressing.LabelProtoName->text(), QStringLiteral("Test Tone 1000 Hz"));
    }

    if (refusal == "log") {
      fs::remove(folder->Path / "LogFiles");
      fs::create_directory(folder->Path / "LogFiles");
    }
    QVERIFY(form->close());
    QVERIFY(folder->ReadSettings().find("\r\nProtcol=64\r\n") != std::string::npos);
  }

  // A close given up because the file cannot be written leaves the program
  // as the operator had it: the receiver on, "Simulation Stability" and
  // "Disable All Call" checked.
  void aCloseGivenUpKeepsTheProgramRunning() {
    Start(DesignSettings);
    settings->cbSimulationStability->setChecked(true);
    settings->cbDisableAllCall->setChecked(true);
    c->Audio.BtnRX->click();
    QTRY_VERIFY(form->Engine().RxActive);
    {
      const FileSizeLimit full;
      ModalBoxes boxes(QMessageBox::No);
      QVERIFY(!form->close());
      QCOMPARE(boxes.Texts.size(), 1);
    }
    QVERIFY(settings->cbSimulationStability->isChecked());
    QVERIFY(settings->cbDisableAllCall->isChecked());
    QVERIFY(shared.Options.SimulationStability == 1);
    QVERIFY(c->Audio.BtnRX->isChecked());
    QTRY_VERIFY(form->Engine().RxActive);

    QVERIFY(form->close());
    const std::string written = folder->ReadSettings();
    QVERIFY(written.find("\r\nSimulationStability=1\r\nDisableAllCall=1\r\n") != std::string::npos);
    QVERIFY(written.find("\r\nRX=1\r\n") != std::string::npos);
  }

  // Binary garbage, a missing section and numbers too large start with the
  // defaults; the close keeps every byte that was there.
  void aDamagedFileStartsWithDefaultsAndLosesNothing() {
    std::string garbage;  // one line of bytes, NUL included
    for (int i = 0; i < 2000; ++i) {
      const char byte = static_cast<char>((i * 131 + 7) & 0xFF);
      if (byte != '\r' && byte != '\n') garbage += byte;
    }
    garbage += "\r\n[Quorvantel]\r\nBeaconDelay=99999999999\r\n";
    Start(garbage);
    QCOMPARE(shared.BeaconDelaySeconds, 15);
    QCOMPARE(windows->Dialogs().PresetForm->Edits[1]->text(), QStringLiteral(" 2"));
    QVERIFY(form->close());
    const std::string written = folder->ReadSettings();
    QVERIFY(written.starts_with(garbage.substr(0, garbage.find("BeaconDelay"))));
    TIniFile again;
    again.Open(folder->SettingsFile());
    QCOMPARE(again.ReadInteger(SettingsSection, "BeaconDelay", 0), 15);
    QCOMPARE(again.ReadString(SettingsSection, "T2", ""), std::string(" 2"));
  }

  // A settings file that exists but cannot be read is reported at start and
  // never written over.
  void anUnreadableFileIsNeverWrittenOver() {
    folder = std::make_unique<SettingsFolder>("settingsfile-unreadable", "");
    fs::create_directory(folder->SettingsFile());
    ModalBoxes boxes(QMessageBox::Yes);
    shared.StartDir = folder->Path;
    windows = std::make_unique<ModemWindows>(shared);
    KeepOffMachinePorts(*windows);
    form = &windows->MainModemForm();
    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY(boxes.Texts[0].contains("starts with the default settings"));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->close());
    QCOMPARE(boxes.Texts.size(), 2);
    QVERIFY(boxes.Texts[1].contains("not written over"));
    QVERIFY(fs::is_directory(folder->SettingsFile()));
  }
};

// A screen wider than the offscreen platform's own, so that the waterfall
// panel takes its default width.
int main(int argc, char* argv[]) {
  const fs::path config = fs::temp_directory_path() /
                          ("orme-settingsfile-screen-" + std::to_string(::getpid()) + ".json");
  std::ofstream(config)
      << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600,)"
      << R"( "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
  QApplication application(argc, argv);
  SettingsFileTest test;
  const int result = QTest::qExec(&test, argc, argv);
  fs::remove(config);
  return result;
}

#include "SettingsFileTest.moc"
