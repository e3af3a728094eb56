// An operator's first day, in one offscreen window: the program starts in a
// new settings folder without a settings file or contact list (the default
// password in use, no password asked), the operator enters the station's
// contacts and sets a password of their own, chooses the sound devices and
// a serial port for PTT (a pseudo-terminal), sets what an operator sets,
// sends, receives, saves the log and closes; at the next start the password
// window asks, and everything is as it was left.
//
// The sound card: its output written by ALSA's file plugin (what was sent
// is decoded from it), its input read from a file that holds what another
// station sent.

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
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/ModemWindows.h"
#include "app/Transmitter.h"
#include "coding/BuildTxStream.h"
#include "coding/DecodeFrame.h"
#include "coding/FrameReceiver.h"
#include "coding/ReceiveChain.h"
#include "coding/VectorBitmap.h"
#include "dsp/FftTransform.h"
#include "dsp/FillBlackmanWindow.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TCntListForm.h"
#include "settings/TContactGrid.h"
#include "settings/TFirstPassForm.h"
#include "settings/TNextPassForm.h"
#include "settings/TPresetForm.h"
#include "settings/TSettingsForm.h"
#include "settings/compress/TPackCoder.h"
#include "settings/contacts/ContactListFile.h"
#include "settings/contacts/ContactTable.h"
#include "shared/SharedState.h"
#include "tests/coding/CarrierChannel.h"
#include "tests/coding/FrameFixture.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/ChooseItem.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/PseudoTerminal.h"
#include "widgets/Cp1251.h"
#include "widgets/TPanel.h"

namespace fs = std::filesystem;

namespace {

const std::string NetworkKeysText =
    "[Network]\r\nBuiltInKeyWord1=First-day test network word one.\r\n"
    "BuiltInKeyWord2=First-day test network word two.\r\n"
    "DefaultContactListPassword=first day default passwd\r\n";
const QString OwnPassword = QStringLiteral("my own secret");
const std::string WordOfRK3ABC = "personal word of RK3ABC";

// The sound card: plays into the file plugin's output, records the file
// plugin's input; its mixer is the test plugin's.
const std::string SoundCard = "type asym playback.pcm \"orme_play\" capture.pcm \"orme_capture\"";
const std::string TestMixer =
    "ctl.!default { type orme_test }\n"
    "ctl_type.orme_test { lib \"" ORME_TEST_MIXER_PLUGIN "\" }\n";

std::string ReadFile(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Types Text into a cell as the operator does: F2, the text, Enter; the
// events that Enter posts (the cell's commit, the editor's close) are
// handled before the next key, as between an operator's keystrokes.
void TypeCell(TContactGrid* Grid, int Row, int Column, const QString& Text) {
  Grid->setCurrentCell(Row, Column);
  QTest::keyClick(Grid, Qt::Key_F2);
  QLineEdit* editor = nullptr;
  for (QLineEdit* open : Grid->findChildren<QLineEdit*>())
    if (open->isVisible()) editor = open;
  QVERIFY(editor != nullptr);
  QTest::keyClicks(editor, Text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(Grid->item(Row, Column)->text(), Text);
}

// A click on a check box's or radio button's mark, where it reacts
// however wide the layout makes the control.
void ClickBox(QAbstractButton* Box) {
  QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(6, Box->height() / 2));
}

void TypeOver(QLineEdit* Edit, const QString& Text) {
  Edit->selectAll();
  QTest::keyClicks(Edit, Text);
  QCOMPARE(Edit->text(), Text);
}

QStringList ItemsOf(const QComboBox* List) {
  QStringList items;
  for (int i = 0; i < List->count(); ++i) items << List->itemText(i);
  return items;
}

void ChoosePage(QTabWidget* Pages, const QString& Tab) {
  for (int i = 0; i < Pages->count(); ++i)
    if (Pages->tabText(i) == Tab) Pages->setCurrentIndex(i);
  QCOMPARE(Pages->tabText(Pages->currentIndex()), Tab);
}

// What station UA9XYZ sent us on "Ormel v2.1": a message for RK3ABC,
// keyed with our call sign, as its sound card played it.
std::vector<std::int16_t> MessageForUs(const TNetworkKeys& Keys) {
  TProtocol message = frame_fixture::TextMessage(ProtocolV21, 3, "Welcome on the net, RK3ABC!");
  message.Time = std::to_string(TUtcClock().ReadStamp());
  message.From = "UA9XYZ";
  message.Group = "Each and All";
  message.For = "RK3ABC";
  const std::vector<std::string> words{NoWord, WordOfRK3ABC};
  TTxFrameSettings sender;
  sender.ForText = "RK3ABC";
  sender.ForIndex = 1;
  sender.PersonalWords = words;
  sender.GroupWords = words;
  sender.BuiltInKeyWord2 = Keys.BuiltInKeyWord2;
  ByteArray stream;
  BuildTxStream(message, stream, sender);
  return carrier_channel::PlayTransmission(stream, carrier_channel::TxSettingsFor(ProtocolV21))
      .Samples;
}

// The frame that the sound card played, as station UA9XYZ decodes it.
TRxFrame DecodePlayed(const std::vector<std::int16_t>& Played, const TNetworkKeys& Keys) {
  ReceiveChain chain(2400);
  FrameReceiver rx;
  VectorBitmap vector;
  carrier_channel::ReceiveSamples(Played, ProtocolV21, chain, rx, vector);
  const std::vector<std::string> words{NoWord, "personal word of UA9XYZ"};
  TRxFrameSettings receiver;
  receiver.Protocol = ProtocolV21;
  receiver.CallSignText = "UA9XYZ";
  receiver.CallSignIndex = 1;
  receiver.CallSignWords = words;
  receiver.GroupWords = words;
  receiver.BuiltInKeyWord1 = Keys.BuiltInKeyWord1;
  receiver.BuiltInKeyWord2 = Keys.BuiltInKeyWord2;
  receiver.UtcNow = TUtcClock().Read();
  receiver.RxTimeStamp = TUtcClock().ReadStamp();
  return DecodeFrame(rx.RxSymbols, receiver);
}

}  // namespace

class FirstDayTest : public QObject {
  Q_OBJECT

  AlsaTestConfig Alsa{"first-day", SoundCard, TestMixer};
  SettingsFolder Folder{"first-day", ""};  // no settings file
  PseudoTerminal Pty;                      // the station's serial adapter
  TNetworkKeys Keys;
  QString SavedLog;  // the log the operator saved
  QSize LeftSize;    // of the main window at the close

  // The program's windows on the settings folder, as its start makes them
  // (the network's keys from the file there), shown. The machine's serial
  // ports are the pseudo-terminal alone.
  std::unique_ptr<ModemWindows> Start(TSharedState& Shared) {
    Shared.StartDir = Folder.Path;
    Shared.NetworkKeys = Keys;
    auto windows = std::make_unique<ModemWindows>(Shared);
    QComboBox* ports = windows->Dialogs().SettingsForm->CbPTTControl;
    ports->clear();
    ports->addItem(QString::fromStdString(Pty.Slave));
    windows->MainModemForm().show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(&windows->MainModemForm())); }();
    return windows;
  }

  // What the steps of a day reach: the main window, its controls, the
  // dialogs, the settings dialog and the address selectors.
  struct WindowHandles {
    TMainModemForm& Form;
    MainFormControls& Controls;
    const ModemDialogs& Dialogs;
    TSettingsForm& Settings;
    const AddressingWidgets& Addressing;
  };
  static WindowHandles Handles(ModemWindows& Windows) {
    TMainModemForm& form = Windows.MainModemForm();
    return {form, form.Controls(), Windows.Dialogs(), *Windows.Dialogs().SettingsForm,
            form.Controls().Addressing};
  }

  // Types Text and presses TX; the transmitter is keyed with the command
  // strings on the serial port around what the sound card plays.
  void SendAndCheckKeying(TMainModemForm& Form, const QString& Text) {
    MainFormControls& c = Form.Controls();
    c.Editing.MemoSMS->setFocus();
    QTest::keyClicks(c.Editing.MemoSMS, Text);
    QTest::mouseClick(c.Transmit.BtnTX, Qt::LeftButton);
    QCOMPARE(Pty.Drain(4), std::string("TXON"));
    QTRY_VERIFY_WITH_TIMEOUT(!Form.Transmit().TxBusy, 60000);
    QCOMPARE(Pty.Drain(5), std::string("TXOFF"));
    // The output's file holds what was played since the output opened.
    const TRxFrame frame = DecodePlayed(Alsa.PlayedSamples(), Keys);
    QCOMPARE(frame.RxBody, ToCp1251(Text));
    QCOMPARE(QString::fromStdString(frame.RxFrom), QStringLiteral("RK3ABC"));
  }

 private slots:
  void initTestCase() {
    FftInitTables();
    FillBlackmanWindow(4096);
    std::ofstream(Folder.Path / NetworkKeysFileName, std::ios::binary) << NetworkKeysText;
    Keys = LoadNetworkKeys(Folder.Path / NetworkKeysFileName);
    const std::vector<std::int16_t> heard = MessageForUs(Keys);
    std::ofstream(Alsa.Fed(), std::ios::binary)
        .write(reinterpret_cast<const char*>(heard.data()),
               static_cast<std::streamsize>(heard.size() * sizeof(std::int16_t)));
  }

  void firstDay() {
    ModalBoxes boxes(QMessageBox::Yes);  // "String" is meant: Yes
    TSharedState shared;
    auto windows = Start(shared);
    auto [form, c, d, s, a] = Handles(*windows);

    // A first start: the default password, asked for nowhere; the defaults.
    QVERIFY(!d.NextPassForm->isVisible());
    QVERIFY(shared.DefaultPasswordInUse);
    QCOMPARE(ItemsOf(a.cbCallSign), QStringList{"Unknown"});
    QVERIFY(c.Messages.mnuAutoSaveLog->isChecked());
    QVERIFY(!c.Audio.BtnRX->isChecked());
    QCOMPARE(shared.BeaconDelaySeconds, 15);
    QCOMPARE(form.windowTitle(), QStringLiteral("Unknown - Ormel 2.0b"));

    // The contacts: the own call sign, a group and a station to address.
    c.Editing.mnuContactList->trigger();
    TCntListForm& list = *d.CntListForm;
    QVERIFY(list.isVisible());
    TypeCell(list.sgCallSign, 0, 0, "RK3ABC");
    TypeCell(list.sgCallSign, 0, 1, QString::fromStdString(WordOfRK3ABC));
    TypeCell(list.sgGrop, 0, 0, "Group One");
    TypeCell(list.sgGrop, 0, 1, "key word of Group One");
    TypeCell(list.sgFor, 0, 0, "UA9XYZ");
    TypeCell(list.sgFor, 0, 1, "personal word of UA9XYZ");
    TypeCell(list.sgFor, 0, 2, "Ivan, Novosibirsk");
    list.close();
    QVERIFY(fs::exists(Folder.Path / ContactListFileName));
    QCOMPARE(ItemsOf(a.cbCallSign), (QStringList{"Unknown", "RK3ABC"}));

    // A password of the operator's own, in the password-setting window,
    // which the list offers once it has loaded its file.
    c.Editing.mnuContactList->trigger();
    QTest::mouseClick(list.sbChangePass, Qt::LeftButton);
    TFirstPassForm& setPassword = *d.FirstPassForm;
    QVERIFY(setPassword.isVisible());
    QCOMPARE(setPassword.Edit1->text(), QString::fromStdString(Keys.DefaultContactListPassword));
    TypeOver(setPassword.Edit1, OwnPassword);
    TypeOver(setPassword.Edit2, OwnPassword);
    QVERIFY(setPassword.SpeedButton1->isEnabled());
    QTest::mouseClick(setPassword.SpeedButton1, Qt::LeftButton);
    QVERIFY(!setPassword.isVisible());
    QVERIFY(!shared.DefaultPasswordInUse);
    list.close();
    ChooseItem(a.cbCallSign, "RK3ABC");
    ChooseItem(a.cbGroup, "Group One");
    ChooseItem(a.cbFor, "UA9XYZ");
    QCOMPARE(form.windowTitle(), QStringLiteral("RK3ABC - Ormel 2.0b"));
    QVERIFY(!a.ImageFr->isHidden());  // UA9XYZ has a key word

    // Devices and PTT in the settings dialog; the time function and the
    // beacon's delay.
    c.Layout.mnuSettings->trigger();
    QVERIFY(s.isVisible());
    ChoosePage(s.Pages, "Sound Devices");
    ChooseItem(s.CbWaveInDevice, "0 : default");
    ChooseItem(s.CbWaveOutDevice, "0 : default");
    ChoosePage(s.Pages, "PTT Control");
    ChooseItem(s.CbPTTControl, QString::fromStdString(Pty.Slave));
    ClickBox(s.CbStr);
    QVERIFY(s.CbStr->isChecked());
    TypeOver(s.edPTTDn, "tx on");
    TypeOver(s.edPTTUp, "tx off");
    ChoosePage(s.Pages, "System");
    s.SeBeaconDelay->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(s.SeBeaconDelay->findChild<QLineEdit*>(), "30");
    ClickBox(s.cbUseTimeSync);
    QTest::mouseClick(s.SbOk, Qt::LeftButton);
    QVERIFY(!s.isVisible());
    QCOMPARE(c.Transmit.LabelPTTControl->text(), "PTT  :  " + QString::fromStdString(Pty.Slave));
    QCOMPARE(shared.BeaconDelaySeconds, 30);

    // The protocol, the waterfall, a preset and an answer text.
    a.mnuOrmel11->trigger();
    QCOMPARE(a.LabelProtoName->text(), QStringLiteral("Ormel v2.1 - Optimal"));
    c.Layout.mnuWaterfall->trigger();
    QVERIFY(c.Layout.PanelSpectr->isVisible());
    QTest::mousePress(c.Editing.SpeedButtons[0], Qt::RightButton);
    QVERIFY(d.PresetForm->isVisible());
    TypeOver(d.PresetForm->Edits[0], " QRZ?");
    d.PresetForm->close();
    a.mnuAtnSetup->trigger();
    QVERIFY(d.AtnSetupForm->isVisible());
    TypeOver(d.AtnSetupForm->Edits[2], "QSL de RK3ABC");
    ClickBox(d.AtnSetupForm->RadioButtons[2]);
    d.AtnSetupForm->close();
    QCOMPARE(shared.AnswerText, std::string("QSL de RK3ABC"));

    // Send: keyed through the serial port, played, decodable.
    SendAndCheckKeying(form, "First day on the air, 73 de RK3ABC");
    if (QTest::currentTestFailed()) return;
    QVERIFY(c.Messages.MemoSMSFrom->toPlainText().contains(
        ">>> SMS From: RK3ABC, Group: Group One, For: UA9XYZ."));

    // Save the log.
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
          ->setText(QStringLiteral("first-day.txt"));
      static_cast<QDialog&>(dialog).accept();
    });
    c.Editing.mnuSaveLog->trigger();
    const fs::path saved = Folder.Path / "LogFiles" / "first-day.txt";
    SavedLog = QString::fromStdString(ReadFile(saved));
    QVERIFY2(SavedLog.startsWith(">>> SMS From: RK3ABC, Group: Group One, For: UA9XYZ.\r\n\r\n"
                                 "First day on the air, 73 de RK3ABC\r\n\r\n<<< "),
             qPrintable(SavedLog));

    // Receive: the receiver on, the message from UA9XYZ shown and counted.
    QTest::mouseClick(c.Audio.BtnRX, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form.Decoder().NewSMSCount, 1, 30000);
    const QString pane = c.Messages.MemoSMSFrom->toPlainText();
    QVERIFY(
        pane.contains(">>> SMS From: UA9XYZ, Group: Each and All, For: RK3ABC.\n\n"
                      "Welcome on the net, RK3ABC!\n\n<<< "));
    QVERIFY(pane.contains(" >>> Open For."));
    QCOMPARE(form.windowTitle(), QStringLiteral("RK3ABC - Ormel 2.0b    New SMS : 1"));

    // The window made higher; then closed, the receiver still on.
    form.resize(form.width(), 500);
    LeftSize = form.size();
    const fs::path logAtExit = form.Messages().Log().LogFileName;
    QVERIFY(form.close());
    QCOMPARE(boxes.Texts.size(), 1);  // the question before "String"
    QVERIFY(boxes.Texts[0].contains("WARNING! Improper command can damage your transceiver."));
    windows.reset();
    std::ofstream(Alsa.Fed(), std::ios::binary);  // the other station is quiet now

    // What the close left on disk: the settings file, the contact list
    // under the operator's password, the log of the day.
    QVERIFY(fs::exists(Folder.SettingsFile()));
    TPackCoder coder;
    const auto listing = DecipherContactList(ReadFile(Folder.Path / ContactListFileName),
                                             ToCp1251(OwnPassword), coder);
    QVERIFY(listing.has_value());
    TContactTables tables{TContactTable::Empty(TContactTableKind::CallSign),
                          TContactTable::Empty(TContactTableKind::Group),
                          TContactTable::Empty(TContactTableKind::For)};
    ApplyListing(tables, *listing);
    QCOMPARE(tables[2].Cells[1][2], std::string("Ivan, Novosibirsk"));
    // Saved at the close, as a message came after the operator's save.
    const QString log = QString::fromStdString(ReadFile(logAtExit));
    QVERIFY2(log.startsWith(SavedLog) && log.contains("Welcome on the net, RK3ABC!"),
             qPrintable(log));
  }

  void nextDay() {
    ModalBoxes boxes;
    TSharedState shared;
    auto windows = Start(shared);
    auto [form, c, d, s, a] = Handles(*windows);

    // The password is asked for; a wrong one is refused, and the list
    // stays closed until the right one is given.
    TNextPassForm& password = *d.NextPassForm;
    QVERIFY(password.isVisible());
    QTest::keyClicks(password.Edit1, "not my password");
    QTest::keyClick(password.Edit1, Qt::Key_Return);
    QTRY_COMPARE(boxes.Texts, QStringList{"Wrong Password."});
    QCOMPARE(ItemsOf(a.cbCallSign), QStringList{"Unknown"});
    c.Editing.mnuContactList->trigger();
    QVERIFY(password.isVisible());
    password.Edit1->clear();
    QTest::keyClicks(password.Edit1, OwnPassword);
    QTest::keyClick(password.Edit1, Qt::Key_Return);
    QVERIFY(!password.isVisible());
    d.CntListForm->close();

    // Everything as it was left.
    QCOMPARE(a.cbCallSign->currentText(), QStringLiteral("RK3ABC"));
    QCOMPARE(a.cbGroup->currentText(), QStringLiteral("Group One"));
    QCOMPARE(a.cbFor->currentText(), QStringLiteral("UA9XYZ"));
    QCOMPARE(form.windowTitle(), QStringLiteral("RK3ABC - Ormel 2.0b"));
    QCOMPARE(form.size(), LeftSize);
    QVERIFY(c.Layout.PanelSpectr->isVisible());
    QCOMPARE(a.LabelProtoName->text(), QStringLiteral("Ormel v2.1 - Optimal"));
    QCOMPARE(s.CbWaveInDevice->currentText(), QStringLiteral("0 : default"));
    QCOMPARE(s.CbWaveOutDevice->currentText(), QStringLiteral("0 : default"));
    QCOMPARE(s.CbPTTControl->currentText(), QString::fromStdString(Pty.Slave));
    QVERIFY(s.CbStr->isChecked());
    QCOMPARE(s.edPTTDn->text(), QStringLiteral("tx on"));
    QCOMPARE(s.edPTTUp->text(), QStringLiteral("tx off"));
    QVERIFY(s.cbUseTimeSync->isChecked());
    QCOMPARE(shared.BeaconDelaySeconds, 30);
    QCOMPARE(d.PresetForm->Edits[0]->text(), QStringLiteral(" QRZ?"));
    QCOMPARE(c.Editing.SpeedButtons[0]->toolTip(), QStringLiteral(" QRZ?"));
    QVERIFY(d.AtnSetupForm->RadioButtons[2]->isChecked());
    QCOMPARE(shared.AnswerText, std::string("QSL de RK3ABC"));
    QVERIFY(c.Messages.mnuAutoSaveLog->isChecked());
    QVERIFY(c.Audio.BtnRX->isChecked());
    QTRY_VERIFY(form.Engine().RxActive);

    // And the station sends as before, keyed on its serial port.
    SendAndCheckKeying(form, "Second day, 73");
    if (QTest::currentTestFailed()) return;
    QVERIFY(form.close());
    QCOMPARE(boxes.Texts, QStringList{"Wrong Password."});
  }
};

QTEST_MAIN(FirstDayTest)
#include "FirstDayTest.moc"
