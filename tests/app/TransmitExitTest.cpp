// A transmission the window started, on sound devices that a test
// scripts: the transmitter keyed before the device is opened, and
// released on every way out: the device lost in mid-transmission, a
// device that stops answering (the bounded stop-wait), the "PTT" button,
// and the program ended by SIGTERM while it sends, with the transmitter
// keyed by command strings on a real pseudo-terminal, also while a box
// waits for an answer that no one gives.

#include <QTest>

#include <signal.h>
#include <sys/wait.h>

#include <sys/resource.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/SignalledClose.h"
#include "dsp/FftTransform.h"
#include "settings/TNextPassForm.h"
#include "settings/compress/TPackCoder.h"
#include "settings/contacts/ContactListFile.h"
#include "tests/app/TransmitBench.h"
#include "tests/devices/ScriptedPcm.h"
#include "tests/devices/StalledPcm.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ContactListSupport.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SerialKeyingChoice.h"
#include "tests/support/SettingsFolder.h"

using namespace transmit_bench;

namespace {

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Long enough to be under way whenever the test acts: 40 Morse zeros are
// about 48 s of keying.
const std::string LongMorse(40, '0');

namespace fs = std::filesystem;

// The settings dialog keying by command strings ("String", ASCII) on the
// serial port at Slave, RTS as it starts (on).
void KeyByCommands(TSettingsForm& s, const std::string& Slave) {
  ChooseSerialKeying(s, Slave, true, true, false, "tx1", "tx0");
}

}  // namespace

// The test binary started again as a station that is sending when a
// signal ends it: keyed by commands on the pseudo-terminal named by
// ORME_TX_CHILD, or through LPT1 in memory when that is "lpt", its
// shut-down signals wired as the program's start wires them. It says
// "sending" on standard output once the transmission runs, and once the
// window has closed whether the settings were written and, on LPT1,
// whether the lines were released.
int TransmittingChild(const std::string& Keying) {
  FftInitTables();
  const bool lpt = Keying == "lpt";
  int code = 0;
  {
    SignalledClose shutdown;
    TransmitBench bench;
    TMainModemForm& form = bench.Form();
    // The first show probes the parallel port and applies the settings
    // file, whose first PTT item is then LPT1; the commands are set after it.
    bench.Keyer().MakeLptPort = [&bench] { return ConnectMemoryLpt(bench.Lpt); };
    form.show();
    if (!lpt) KeyByCommands(bench.Settings(), Keying);
    bench.Addressing().Protocol = ProtocolMorse;
    bench.SetMemo(LongMorse);
    QTimer::singleShot(0, [&bench, lpt] {
      bench.W().BtnTX->click();
      const bool sending = bench.Form().Engine().TxActive && (!lpt || bench.LptKeyed());
      std::printf(sending ? "sending\n" : "not sending\n");
      std::fflush(stdout);
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });  // never signalled
    code = shutdown.Run(form);
    // The design's few keys become the whole file when the close writes it.
    const bool written = bench.Folder.ReadSettings().find("\r\nRX=") != std::string::npos;
    std::printf(written ? "settings written\n" : "settings not written\n");
    if (lpt) std::printf(bench.LptReleased() ? "released\n" : "keyed\n");
  }
  std::printf("ended\n");
  return code;
}

namespace {

// The ways to key the transmitter that a signal turns away.
enum class TKeyWay { Tx, F9, Beacon, BeaconTick, TestTone, Ptt, Answer };

// The boxes that a signal finds waiting, each where it comes up.
enum class TBox {
  WrongPassword,    // "Wrong Password." while a transmission runs
  PttPortCheck,     // the PTT port chosen last time is gone: at the first show, waiting for none
  Unreadable,       // the settings file cannot be read: while the windows are made
  CloseOnFullDisk,  // "Close without saving the settings?" at the operator's close
  LogNotSaved,      // the log cannot be saved at the operator's close
  RoomAgain,        // as CloseOnFullDisk, but the disk has room again when the signal comes
};

const std::string ListPassword = "the operator's own one";

void WithNetworkKeys(TSharedState& shared) {
  shared.NetworkKeys = {"network key word one, 32 chars!!", "network key word two, 32 chars!!",
                        "default password 24 ch.."};
}
const std::string StoredSettings = DesignSettings + "DefWord=0\r\n";

}  // namespace

// The test binary started again as the program, its windows over the
// settings folder ORME_BOX_FOLDER that the test filled, with a box open
// (ORME_BOX_CHILD, a TBox) when a signal comes; the transmitter keyed by
// commands on the pseudo-terminal ORME_TX_CHILD. It says "sending" when a
// transmission runs, "box: " and the box's text once the box waits, and
// "ended" once the windows are gone.
int BoxChild(TBox Box, const std::string& Slave, const fs::path& Folder) {
  FftInitTables();
  int code = 0;
  {
    SignalledClose shutdown;
    QTimer watch;  // the box, once it waits
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&watch, Box] {
      QString text;
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          box != nullptr && box->isVisible()) {
        text = box->text();
      } else if (const QStringList shown = ShownWarnings(); !shown.isEmpty()) {
        text = shown.front();
      }
      if (text.isEmpty()) return;
      if (Box == TBox::RoomAgain) {
        rlimit room{};
        ::getrlimit(RLIMIT_FSIZE, &room);
        room.rlim_cur = room.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &room);
      }
      std::printf("box: %s\n", qPrintable(text.replace(QLatin1Char('\n'), QLatin1Char(' '))));
      std::fflush(stdout);
      watch.stop();
    });
    watch.start();
    OffscreenModem modem(
        "boxes",
        ModemSetup{
            .Folder = Folder, .SerialPorts = {Slave}, .Prepare = WithNetworkKeys, .Show = false});
    TMainModemForm& form = modem.Form();
    QTimer::singleShot(0, &form, [&] {
      if (Box == TBox::WrongPassword) {
        KeyByCommands(modem.Settings(), Slave);
        form.Addressing().Protocol = ProtocolMorse;
        form.Controls().Editing.MemoSMS->setPlainText(QString::fromStdString(LongMorse));
        form.Transmit().BtnTXClick();
        std::printf(form.Engine().TxActive ? "sending\n" : "not sending\n");
        std::fflush(stdout);
        TNextPassForm& password = *modem.Dialogs().NextPassForm;
        QTest::keyClicks(password.Edit1, QStringLiteral("not the password"));
        QTest::keyClick(password.Edit1, Qt::Key_Return);
      } else if (Box == TBox::LogNotSaved) {
        form.LogMessage("T", "0", true, false,
                        {"UA9XYZ", "Group One", "RK3ABC", "0", "to be logged", "16.12.2026 22:00:00"});
        const fs::path logFiles = form.Messages().Log().LogFileName.parent_path();
        fs::remove_all(logFiles);
        std::ofstream(logFiles) << "not a folder";
        form.close();
      } else if (Box == TBox::CloseOnFullDisk || Box == TBox::RoomAgain) {
        // On with All Call up, so that the close turns it off to store it.
        modem.Settings().cbSimulationStability->setChecked(true);
        // Nothing more than a few bytes can be written any more (until
        // the box shows, for RoomAgain, which lowers only its soft limit).
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit full{};
        ::getrlimit(RLIMIT_FSIZE, &full);
        full.rlim_cur = 64;
        if (Box == TBox::CloseOnFullDisk) full.rlim_max = 64;
        ::setrlimit(RLIMIT_FSIZE, &full);
        form.close();
      }
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });  // never signalled
    code = shutdown.Run(form);
  }
  std::printf("ended\n");
  return code;
}

class TransmitExitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { FftInitTables(); }

  // The output device is opened more than 250 ms after the transmitter was
  // keyed, so no sample can be queued before.
  void keyedBeforeTheDeviceOpens() {
    TransmitBench bench;
    TScriptedPcm script;
    TPcmDriver driver = script.Driver();
    std::atomic<std::int64_t> openedAt{0};
    driver.Open = [inner = driver.Open, &openedAt](const std::string& name,
                                                   TWaveDirection direction,
                                                   std::unique_ptr<TPcmStream>& stream) {
      if (direction == TWaveDirection::Output && openedAt == 0) openedAt = SteadyMs();
      return inner(name, direction, stream);
    };
    bench.Form().Engine().UseSoundDriver(driver);
    std::int64_t keyedAt = 0;
    ShowWatcher watcher([&] { keyedAt = SteadyMs(); });
    bench.W().LabelTX->installEventFilter(&watcher);
    bench.SetMemo("lead");
    bench.W().BtnTX->click();
    QTRY_VERIFY(script.Moved() > 0);
    QVERIFY(keyedAt != 0 && openedAt != 0);
    QVERIFY(openedAt - keyedAt > Transmitter::LeadMs);
    bench.Finish();
    bench.W().LabelTX->removeEventFilter(&watcher);
  }

  // A device lost while a frame plays, and one that stops answering (ended
  // by its silence, or by the PTT button's stop-wait, which waits no
  // longer than the bound): the transmitter is released, the window is
  // idle and usable, the operator told once.
  void aFailingDeviceReleases() {
    enum How { Lost, Silent, SilentStopped };
    for (How how : {Lost, Silent, SilentStopped}) {
      TransmitBench bench;
      TScriptedPcm lost;
      lost.HealthyFrames = 6 * 2048;
      AudioEngine& engine = bench.Form().Engine();
      engine.UseSoundDriver(how == Lost ? lost.Driver() : StalledPcmDriver());
      engine.StopWaitMs = 300;
      bench.SetMemo(std::string(200, 'x') + " a frame that plays for some seconds");
      bench.W().BtnTX->click();
      QVERIFY(engine.TxActive && bench.LptKeyed());
      if (how == SilentStopped) {
        QTest::mousePress(bench.W().btnPTT, Qt::LeftButton);
        QVERIFY(!engine.TxActive);
        QTest::mouseRelease(bench.W().btnPTT, Qt::LeftButton);
      }
      QTRY_VERIFY_WITH_TIMEOUT(!engine.TxActive, 20000);
      QVERIFY(bench.LptReleased());
      QVERIFY(!bench.W().LabelTX->isVisibleTo(&bench.Form()));
      QVERIFY(!bench.Tx().TxBusy);
      QVERIFY(bench.W().BtnTX->isEnabled() && bench.W().BtnBeacon->isEnabled());
      QTRY_COMPARE(bench.Boxes.Texts.size(), 1);
      QVERIFY(bench.Boxes.Texts[0].startsWith(how == Lost ? "Audio output device lost"
                                                          : "Audio output device does not answer"));
    }
  }

  // "PTT" pressed while a frame is sent ends the transmission; released,
  // it gives back the transmit controls, the protocol menu and the beacon.
  void pttEndsATransmission() {
    TransmitBench bench;
    AudioEngine& engine = bench.Form().Engine();
    bench.Addressing().Protocol = ProtocolMorse;
    bench.SetMemo(LongMorse);
    bench.W().BtnTX->click();
    QVERIFY(engine.TxActive);
    QTest::mousePress(bench.W().btnPTT, Qt::LeftButton);
    QVERIFY(!engine.TxActive);
    QVERIFY(bench.LptReleased());
    QTest::mouseRelease(bench.W().btnPTT, Qt::LeftButton);
    QVERIFY(bench.LptReleased());
    QVERIFY(!bench.Tx().TxBusy);
    QVERIFY(bench.W().BtnTX->isEnabled() && bench.W().BtnBeacon->isEnabled());
    QVERIFY(bench.Boxes.Texts.isEmpty());
  }

  // The test tone plays until "PTT" is pressed; released, it gives back the
  // protocol of the checked item and the test tone and beacon buttons.
  void pttEndsTheTestTone() {
    TransmitBench bench;
    AudioEngine& engine = bench.Form().Engine();
    TransmitWidgets& w = bench.W();
    w.BtnTestTone->click();
    w.BtnTX->click();
    QVERIFY(engine.TxActive && bench.LptKeyed());
    QTest::qWait(300);
    QVERIFY(engine.TxActive);  // the tone goes on
    QTest::mousePress(w.btnPTT, Qt::LeftButton);
    QVERIFY(!engine.TxActive);
    QTest::mouseRelease(w.btnPTT, Qt::LeftButton);
    QVERIFY(bench.LptReleased());
    QCOMPARE(int(bench.Addressing().Protocol), int(ProtocolV20));
    QCOMPARE(bench.Form().Controls().Addressing.LabelProtoName->text(),
             QStringLiteral("Ormel v2.0"));
    QVERIFY(!w.BtnTestTone->isChecked() && w.BtnTestTone->isEnabled());
    QVERIFY(w.BtnBeacon->isEnabled() && w.BtnTX->isEnabled());
  }

  // Once a shutdown signal has come nothing keys the transmitter, whatever
  // handler goes on meanwhile: a click of TX or its shortcut, the beacon
  // switched on or its tick armed before, the test tone, "PTT", the
  // automatic answer due before the signal.
  void afterASignalNothingKeys_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("TX") << int(TKeyWay::Tx);
    QTest::newRow("F9") << int(TKeyWay::F9);
    QTest::newRow("Beacon") << int(TKeyWay::Beacon);
    QTest::newRow("beacon tick") << int(TKeyWay::BeaconTick);
    QTest::newRow("Test Tone") << int(TKeyWay::TestTone);
    QTest::newRow("PTT") << int(TKeyWay::Ptt);
    QTest::newRow("automatic answer") << int(TKeyWay::Answer);
  }
  void afterASignalNothingKeys() {
    QFETCH(int, way);
    TransmitBench bench;
    TransmitWidgets& w = bench.W();
    TMainModemForm& form = bench.Form();
    bench.SetMemo("after the signal");
    if (way == int(TKeyWay::BeaconTick)) {
      w.BtnBeacon->setChecked(true);  // waiting for its next transmission
      w.BeaconTimer->start(50);
    }
    if (way == int(TKeyWay::Answer)) form.Decoder().AnswerDue({"T", "UA9XYZ"});
    // What the end on a signal does to the window, its event loop aside.
    form.SignalArrived();
    form.ReleaseTransmitter();
    bench.Lpt->Writes.clear();
    switch (static_cast<TKeyWay>(way)) {
      case TKeyWay::Tx:
        w.BtnTX->click();
        break;
      case TKeyWay::F9:
        w.pmnuTransferF9->trigger();
        break;
      case TKeyWay::Beacon:
        w.BtnBeacon->click();
        break;
      case TKeyWay::BeaconTick:
        QTest::qWait(150);
        QVERIFY(!w.BeaconTimer->isActive());
        break;
      case TKeyWay::TestTone:
        w.BtnTestTone->click();
        w.BtnTX->click();
        break;
      case TKeyWay::Ptt:
        QTest::mousePress(w.btnPTT, Qt::LeftButton);
        break;
      case TKeyWay::Answer:
        QVERIFY(!form.Decoder().PendingAnswer());
        bench.Tx().SendAutomaticAnswer();
        break;
    }
    QTest::qWait(2 * Transmitter::LeadMs);
    QVERIFY(bench.Lpt->Writes.empty());
    QVERIFY(!w.LabelTX->isVisibleTo(&form));
    QVERIFY(!form.Engine().TxActive);
    QVERIFY(form.Messages().Log().Items().empty());
    if (way == int(TKeyWay::Ptt)) QTest::mouseRelease(w.btnPTT, Qt::LeftButton);
  }

  // SIGTERM while sending, alone or with SIGHUP right after it as a logout
  // sends them: the window closes through its close path, which stops the
  // transmission and releases the transmitter (by the key-up command, or
  // on the parallel port's lines) and writes the settings before the
  // program ends normally.
  void aSignalWhileSendingReleasesAndSaves_data() {
    QTest::addColumn<bool>("lpt");
    QTest::addColumn<bool>("hangUp");
    QTest::newRow("commands, SIGTERM") << false << false;
    QTest::newRow("commands, SIGTERM and SIGHUP") << false << true;
    QTest::newRow("LPT1, SIGTERM and SIGHUP") << true << true;
  }
  void aSignalWhileSendingReleasesAndSaves() {
    QFETCH(bool, lpt);
    QFETCH(bool, hangUp);
    PseudoTerminal pty;
    ChildProcess child({"ORME_TX_CHILD=" + (lpt ? std::string("lpt") : pty.Slave),
                        "QT_QPA_PLATFORM=offscreen"});
    QVERIFY(child.Started());
    QCOMPARE(child.NextLine(), std::string("sending"));
    if (!lpt) QCOMPARE(pty.Drain(3), std::string("TX1"));
    child.Signal(SIGTERM);
    if (hangUp) child.Signal(SIGHUP);
    if (!lpt) QCOMPARE(pty.Drain(3), std::string("TX0"));
    QCOMPARE(child.NextLine(10000), std::string("settings written"));
    if (lpt) QCOMPARE(child.NextLine(), std::string("released"));
    QCOMPARE(child.NextLine(), std::string("ended"));
    const int status = child.Wait();
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
  }

  // A signal while a box waits for an answer that no one gives: the box
  // ends, the close asks nothing, the transmitter is released, and the
  // program ends within a few seconds, having saved what it could and
  // written over nothing it must not: the contact list that no password
  // opened, a settings file that could not be read, the old settings on a
  // full disk; and when the operator's close waits in the box of a log it
  // could not save, or of settings it could not write on a disk that has
  // room when the signal comes, the settings are written all the same, as
  // the operator left them.
  void aSignalEndsTheProgramWhateverBoxWaits_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("Wrong Password.") << int(TBox::WrongPassword) << "Wrong Password.";
    QTest::newRow("PTT port check") << int(TBox::PttPortCheck) << "The PTT port";
    QTest::newRow("unreadable settings") << int(TBox::Unreadable) << "Cannot read";
    QTest::newRow("Close without saving?")
        << int(TBox::CloseOnFullDisk) << "Close without saving the settings?";
    QTest::newRow("log not saved") << int(TBox::LogNotSaved) << "LogFiles";
    QTest::newRow("room again") << int(TBox::RoomAgain) << "Close without saving the settings?";
  }
  void aSignalEndsTheProgramWhateverBoxWaits() {
    QFETCH(int, box);
    QFETCH(QString, text);
    const SettingsFolder folder("boxes", "");
    const fs::path list = folder.Path / ContactListFileName;
    TPackCoder coder;
    const std::string listBytes =
        EncipherContactList(ListingText(EmptyContactTables()), ListPassword, coder);
    std::ofstream(list, std::ios::binary) << listBytes;
    if (box == int(TBox::Unreadable)) {
      fs::create_directory(folder.SettingsFile());
    } else if (box == int(TBox::PttPortCheck)) {
      folder.WriteSettings(StoredSettings + "[Orme]\r\nPTTControlName=/dev/ttyGONE\r\n");
    } else {
      folder.WriteSettings(StoredSettings);
    }

    PseudoTerminal pty;
    ChildProcess child({"ORME_BOX_CHILD=" + std::to_string(box), "ORME_TX_CHILD=" + pty.Slave,
                        "ORME_BOX_FOLDER=" + folder.Path.string(), "QT_QPA_PLATFORM=offscreen"});
    QVERIFY(child.Started());
    if (box == int(TBox::WrongPassword)) {
      QCOMPARE(child.NextLine(), std::string("sending"));
      QCOMPARE(pty.Drain(3), std::string("TX1"));
    }
    const std::string shown = child.NextLine();
    QVERIFY2(shown.starts_with("box: ") && QString::fromStdString(shown).contains(text),
             shown.c_str());
    child.Signal(SIGTERM);
    if (box == int(TBox::WrongPassword)) QCOMPARE(pty.Drain(3), std::string("TX0"));
    QCOMPARE(child.NextLine(10000), std::string("ended"));
    const int status = child.Wait();
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    std::ifstream in(list, std::ios::binary);
    QVERIFY(std::string(std::istreambuf_iterator<char>(in), {}) == listBytes);
    if (box == int(TBox::Unreadable)) {
      QVERIFY(fs::is_directory(folder.SettingsFile()));
    } else if (box == int(TBox::CloseOnFullDisk)) {
      QVERIFY(folder.ReadSettings() == StoredSettings);
    } else {
      QVERIFY(folder.ReadSettings().find("\r\nRX=0\r\n") != std::string::npos);
    }
    if (box == int(TBox::RoomAgain))
      QVERIFY(folder.ReadSettings().find("\r\nSimulationStability=1\r\n") != std::string::npos);
  }

 private:
  // Runs Shown when the "TX" label is first shown.
  class ShowWatcher : public QObject {
   public:
    explicit ShowWatcher(std::function<void()> shown) : Shown(std::move(shown)) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::ShowToParent && Shown) std::exchange(Shown, nullptr)();
      return false;
    }

   private:
    std::function<void()> Shown;
  };
};

int main(int argc, char* argv[]) {
  if (const char* slave = std::getenv("ORME_TX_CHILD")) {
    QApplication application(argc, argv);
    if (const char* box = std::getenv("ORME_BOX_CHILD"))
      return BoxChild(static_cast<TBox>(std::atoi(box)), slave, std::getenv("ORME_BOX_FOLDER"));
    return TransmittingChild(slave);
  }
  QApplication application(argc, argv);
  TransmitExitTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "TransmitExitTest.moc"
