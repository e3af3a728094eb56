// A transmission the window started, on sound devices that a test
// scripts: the transmitter keyed before the device is opened, and
// released on every way out: the device lost in mid-transmission, a
// device that stops answering (the bounded stop-wait), the "PTT" button,
// and the program ended by SIGTERM while it sends, with the transmitter
// keyed by command strings on a real pseudo-terminal.

#include <QTest>

#include <signal.h>
#include <sys/wait.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "devices/TShutdownSignals.h"
#include "dsp/FftTransform.h"
#include "tests/app/TransmitBench.h"
#include "tests/devices/ScriptedPcm.h"
#include "tests/devices/StalledPcm.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PseudoTerminal.h"

using namespace transmit_bench;

namespace {

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Long enough to be under way whenever the test acts: 40 Morse zeros are
// about 48 s of keying.
const std::string LongMorse(40, '0');

// The settings dialog keying by command strings ("String", ASCII) on the
// serial port at Slave.
void KeyByCommands(TransmitBench& Bench, const std::string& Slave) {
  TSettingsForm& s = Bench.Settings();
  s.CbStr->setChecked(true);
  s.RbASCII->setChecked(true);
  s.edPTTDn->setText(QStringLiteral("tx1"));
  s.edPTTUp->setText(QStringLiteral("tx0"));
  s.CbPTTControl->addItem(QString::fromStdString(Slave));
  s.CbPTTControl->setCurrentIndex(s.CbPTTControl->count() - 1);
  s.CbPTTControlChange();
}

}  // namespace

// The test binary started again as a station that is sending when a
// signal ends it: keyed through the pseudo-terminal named by
// ORME_TX_CHILD, its shut-down signals wired as the program's start wires
// them. It says "sending" on standard output once the transmission runs.
int TransmittingChild(const std::string& Slave) {
  FftInitTables();
  int code = 0;
  {
    TransmitBench bench;
    TMainModemForm& form = bench.Form();
    TShutdownSignals shutdown;
    QObject::connect(&shutdown, &TShutdownSignals::Received, &form, [&form] { form.close(); });
    form.show();  // its first show applies the settings file: the keying is set after it
    KeyByCommands(bench, Slave);
    bench.Addressing().Protocol = ProtocolMorse;
    bench.SetMemo(LongMorse);
    QTimer::singleShot(0, [&bench] {
      bench.W().BtnTX->click();
      std::printf(bench.Form().Engine().TxActive ? "sending\n" : "not sending\n");
      std::fflush(stdout);
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });  // never signalled
    code = QApplication::exec();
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

  // SIGTERM while sending: the window closes through its close path, which
  // stops the transmission and sends the key-up command before the
  // program ends normally.
  void sigtermWhileSendingReleases() {
    PseudoTerminal pty;
    ChildProcess child({"ORME_TX_CHILD=" + pty.Slave, "QT_QPA_PLATFORM=offscreen"});
    QVERIFY(child.Started());
    QCOMPARE(child.NextLine(), std::string("sending"));
    QCOMPARE(pty.Drain(3), std::string("TX1"));
    child.Signal(SIGTERM);
    QCOMPARE(pty.Drain(3), std::string("TX0"));
    QCOMPARE(child.NextLine(), std::string("ended"));
    const int status = child.Wait();
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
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
    return TransmittingChild(slave);
  }
  QApplication application(argc, argv);
  TransmitExitTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "TransmitExitTest.moc"
