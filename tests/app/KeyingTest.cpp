// Keying the transmitter: SetPTT and the four probes on LPT1 in memory,
// "OFF", the "PTT" button, keying that fails (shown, nothing sent), and the
// transmitter released on every way out of a transmission.

#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "tests/app/TransmitBench.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SerialKeyingChoice.h"
#include "widgets/FontColor.h"

using namespace transmit_bench;

using Write = MemoryLptRegisters::Write;

namespace {

// The settings dialog keying through the serial port at Slave.
void UseSerialPort(TransmitBench& Bench, const std::string& Slave, bool Rts, bool Str, bool Hex,
                   const char* Down, const char* Up) {
  ChooseSerialKeying(Bench.Settings(), Slave, Rts, Str, Hex, Down, Up);
}

}  // namespace

class KeyingTest : public QObject {
  Q_OBJECT

 private slots:
  // Each line is changed by a read-modify-write of its register, only when
  // its probe shows it in the other state; data bit 5 is cleared either
  // way; every other bit keeps its value.
  void parallelLines() {
    const struct {
      const char* what;
      std::uint8_t data, control;
      bool on;
      std::vector<Write> writes;
      std::uint8_t dataAfter, controlAfter;
    } cases[] = {
        {"key, bit 5 set",
         0x20,
         0x00,
         true,
         {{2, 0x01}, {2, 0x05}, {0, 0x22}, {0, 0x02}},
         0x02,
         0x05},
        {"release", 0x02, 0x05, false, {{2, 0x04}, {2, 0x00}, {0, 0x00}}, 0x00, 0x00},
        {"key again", 0x02, 0x05, true, {}, 0x02, 0x05},
        {"key again, bit 5 set meanwhile", 0x22, 0x05, true, {{0, 0x02}}, 0x02, 0x05},
        {"release released", 0x00, 0x00, false, {}, 0x00, 0x00},
        {"release released, bit 5 set", 0x20, 0x00, false, {{0, 0x00}}, 0x00, 0x00},
        {"other bits kept", 0xC9, 0xE8, true, {{2, 0xE9}, {2, 0xED}, {0, 0xCB}}, 0xCB, 0xED},
    };
    for (const auto& c : cases) {
      TransmitBench bench;
      bench.Lpt->Data = c.data;
      bench.Lpt->Control = c.control;
      QVERIFY2(bench.Tx().SetPTT(c.on), c.what);
      QVERIFY2(bench.Lpt->Writes == c.writes, c.what);
      QCOMPARE(bench.Lpt->Data, c.dataAfter);
      QCOMPARE(bench.Lpt->Control, c.controlAfter);
      QCOMPARE(bench.W().LabelTX->isVisibleTo(&bench.Form()), c.on);
    }
  }

  void probes() {
    TransmitBench bench;
    TPttKeyer& keyer = bench.Keyer();
    const struct {
      std::uint8_t data, control;
      bool ctl0Clear, ctl2Set, data1Set, data5Set;
    } cases[] = {
        {0x00, 0x00, true, false, false, false}, {0xFF, 0xFF, false, true, true, true},
        {0x02, 0x01, false, false, true, false}, {0x20, 0x04, true, true, false, true},
        {0xFD, 0xFA, true, false, false, true},
    };
    for (const auto& c : cases) {
      bench.Lpt->Data = c.data;
      bench.Lpt->Control = c.control;
      QCOMPARE(keyer.LptCtl0Clear(), c.ctl0Clear);
      QCOMPARE(keyer.LptCtl2Set(), c.ctl2Set);
      QCOMPARE(keyer.LptData1Set(), c.data1Set);
      QCOMPARE(keyer.LptData5Set(), c.data5Set);
    }
    // A failing read gives 0: every line looks released.
    bench.Lpt->Failing = true;
    QVERIFY(keyer.LptCtl0Clear() && !keyer.LptCtl2Set() && !keyer.LptData1Set() &&
            !keyer.LptData5Set());
  }

  // "OFF" keys nothing and shows nothing; a sent message still goes out,
  // for a transmitter that keys itself on the sound (VOX).
  void offTouchesNoPort() {
    TransmitBench bench;
    bench.Shared.Options.PTTControlName = "OFF";
    QVERIFY(bench.Tx().SetPTT(true));
    QVERIFY(!bench.W().LabelTX->isVisibleTo(&bench.Form()));
    bench.SetMemo("vox");
    bench.W().BtnTX->click();
    QVERIFY(bench.Tx().TxBusy);
    QVERIFY(bench.Boxes.Texts.isEmpty());
    bench.Finish();
    QVERIFY(bench.Lpt->Writes.empty());
  }

  // A port that does not take the keying is shown in the PTT label (the
  // reason as its hint) instead of the "TX" label, and a transmit click
  // says so and sends nothing; once keying works the label is as before.
  void failedKeyingIsShownAndSendsNothing() {
    const struct {
      const char* what;
      int mode;
      bool lptFailing;
    } cases[] = {
        {"parallel port not answering", 1, true},
        {"no parallel port", 1, false},
        {"serial port not open", 0, false},
    };
    for (const auto& c : cases) {
      TransmitBench bench;
      Transmitter& tx = bench.Tx();
      TransmitWidgets& w = bench.W();
      // No port chosen yet: the serial port, closed, is the one keyed.
      bench.Shared.Options.PTTControlName = c.mode == 1 ? "LPT" : "";
      bench.Lpt->Failing = c.lptFailing;
      if (!c.lptFailing) bench.Keyer().LptPresent = false;
      bench.Settings().CbRTS->setChecked(true);  // serial keying by RTS
      const QColor colour = FontColor(w.LabelPTTControl);
      const QString text = w.LabelPTTControl->text();

      QVERIFY2(!tx.SetPTT(true), c.what);
      QVERIFY(!w.LabelTX->isVisibleTo(&bench.Form()));
      QCOMPARE(w.LabelPTTControl->text(), text + " (not keyed)");
      QCOMPARE(FontColor(w.LabelPTTControl), QColor(255, 0, 0));
      QVERIFY(!tx.KeyingFault().empty());
      QCOMPARE(w.LabelPTTControl->toolTip(), FromCp1251(tx.KeyingFault()));
      // Releasing a port that does not answer cannot be known to work.
      QCOMPARE(tx.SetPTT(false), !c.lptFailing);
      QCOMPARE(w.LabelPTTControl->text(),
               text + (c.lptFailing ? " (not released)" : " (not keyed)"));

      bench.SetMemo("not sent");
      w.BtnTX->click();
      QCOMPARE(bench.Boxes.Texts.size(), 1);
      QVERIFY(bench.Boxes.Texts[0].startsWith("The transmitter could not be keyed"));
      QVERIFY(!tx.TxBusy);
      QVERIFY(!bench.Form().Engine().TxActive);
      QVERIFY(bench.Form().Messages().Log().Items().empty());
      QVERIFY(w.BtnTX->isEnabled() && w.BtnBeacon->isEnabled());

      if (c.mode == 1) {
        bench.Lpt->Failing = false;
        bench.Keyer().LptPresent = true;
        QVERIFY(tx.SetPTT(true));
        QVERIFY(w.LabelTX->isVisibleTo(&bench.Form()));
        QCOMPARE(w.LabelPTTControl->text(), text);
        QCOMPARE(FontColor(w.LabelPTTControl), colour);
        QVERIFY(tx.KeyingFault().empty());
        QVERIFY(tx.SetPTT(false));
      }
    }
  }

  // A release that does not reach the port leaves "TX" shown: the radio
  // may still be keyed. The next release that works clears it.
  void failedReleaseKeepsTxShown() {
    TransmitBench bench;
    Transmitter& tx = bench.Tx();
    QVERIFY(tx.SetPTT(true));
    bench.Lpt->Failing = true;
    QVERIFY(!tx.SetPTT(false));
    QVERIFY(bench.W().LabelTX->isVisibleTo(&bench.Form()));
    QVERIFY(bench.W().LabelPTTControl->text().endsWith(" (not released)"));
    bench.Lpt->Failing = false;
    QVERIFY(tx.SetPTT(false));
    QVERIFY(bench.LptReleased());
    QVERIFY(!bench.W().LabelTX->isVisibleTo(&bench.Form()));
    QVERIFY(!bench.W().LabelPTTControl->text().endsWith(")"));
  }

  // On a serial port the command strings arrive byte for byte, through the
  // ASCII or the HEX filter.
  void serialKeyingOnAPseudoTerminal() {
    const struct {
      const char* what;
      bool rts, str, hex;
      const char *down, *up;
      std::string sentDown, sentUp;
    } cases[] = {
        {"ASCII", false, true, false, "t x;1", "t-x 0!", "TX1", "TX0"},
        {"HEX", false, true, true, "fe fe 0a", "abc", "\xfe\xfe\x0a", "\xab"},
        {"String and RTS", true, true, false, "Key", "Unkey", "KEY", "UNKEY"},
    };
    for (const auto& c : cases) {
      TransmitBench bench;
      PseudoTerminal pty;
      UseSerialPort(bench, pty.Slave, c.rts, c.str, c.hex, c.down, c.up);
      QCOMPARE(bench.Keyer().PTTMode(), 0);
      QVERIFY2(bench.Keyer().SerialPort.Active(), c.what);
      QVERIFY(bench.Tx().SetPTT(true));
      QVERIFY(bench.W().LabelTX->isVisibleTo(&bench.Form()));
      QCOMPARE(pty.Drain(c.sentDown.size()), c.sentDown);
      QVERIFY(bench.Tx().SetPTT(false));
      QVERIFY(!bench.W().LabelTX->isVisibleTo(&bench.Form()));
      QCOMPARE(pty.Drain(c.sentUp.size()), c.sentUp);
      QVERIFY(bench.Lpt->Writes.empty());
    }
  }

  // An open port that does not take the keying keys nothing, as a closed
  // one: a line without RTS (a pseudo-terminal has none), a key-down
  // command that does not go out within the write's bound (the far side
  // holds the line with XOFF). The label says so and a transmit click
  // sends nothing; once the line takes commands again, keying works.
  void serialKeyingTheLineDoesNotTake() {
    const struct {
      const char* what;
      bool rts, str;
      const char* fault;
    } cases[] = {
        {"no RTS line", true, false, "did not switch its RTS line"},
        {"command held up", false, true, "did not take the key-down command"},
    };
    for (const auto& c : cases) {
      TransmitBench bench;
      PseudoTerminal pty;
      UseSerialPort(bench, pty.Slave, c.rts, c.str, false, "tx1", "tx0");
      QVERIFY2(bench.Keyer().SerialPort.Active(), c.what);
      if (c.str) pty.HoldOutput();
      const QString text = bench.W().LabelPTTControl->text();

      QVERIFY2(!bench.Tx().SetPTT(true), c.what);
      QVERIFY(!bench.W().LabelTX->isVisibleTo(&bench.Form()));
      QCOMPARE(bench.W().LabelPTTControl->text(), text + " (not keyed)");
      QVERIFY2(bench.Tx().KeyingFault().find(c.fault) != std::string::npos,
               bench.Tx().KeyingFault().c_str());
      QVERIFY(bench.Keyer().SerialPort.Active());
      QVERIFY(bench.Tx().SetPTT(false));  // nothing was keyed

      if (!c.str) {  // each held-up command waits its bound: one is enough
        bench.SetMemo("not sent");
        bench.W().BtnTX->click();
        QCOMPARE(bench.Boxes.Texts.size(), 1);
        QVERIFY(bench.Boxes.Texts[0].startsWith("The transmitter could not be keyed"));
        QVERIFY(!bench.Form().Engine().TxActive);
        QVERIFY(bench.Form().Messages().Log().Items().empty());
      } else {
        pty.ReleaseOutput();
        pty.Drain();  // what the held writes left
        QVERIFY(bench.Tx().SetPTT(true));
        QCOMPARE(bench.W().LabelPTTControl->text(), text);
        QCOMPARE(pty.Drain(3), std::string("TX1"));
        QVERIFY(bench.Tx().SetPTT(false));
        QCOMPARE(pty.Drain(3), std::string("TX0"));
      }
    }
  }

  // A serial port gone while a transceiver is keyed by command cannot be
  // told to let go: shown, with "TX" still on.
  void aSerialPortLostWhileKeyed() {
    TransmitBench bench;
    PseudoTerminal pty;
    UseSerialPort(bench, pty.Slave, false, true, false, "tx1", "tx0");
    QVERIFY(bench.Tx().SetPTT(true));
    QCOMPARE(pty.Drain(3), std::string("TX1"));
    pty.Hangup();
    QVERIFY(!bench.Tx().SetPTT(false));
    QVERIFY(bench.W().LabelTX->isVisibleTo(&bench.Form()));
    QVERIFY(bench.W().LabelPTTControl->text().endsWith(" (not released)"));
    QVERIFY(bench.Tx().KeyingFault().find("may still be keyed") != std::string::npos);
  }

  // A release undoes the keying on a port that is no longer the chosen one.
  void releaseAfterThePortChanged() {
    TransmitBench bench;
    QVERIFY(bench.Tx().SetPTT(true));
    bench.Shared.Options.PTTControlName = "OFF";
    QVERIFY(bench.Tx().SetPTT(false));
    QVERIFY(bench.LptReleased());
  }

  // "PTT" keys while held, with any mouse button, and gives the transmit
  // controls back when released; it ends beacon mode, and a beacon tick
  // that was pending then sends nothing.
  void pttButton() {
    TransmitBench bench;
    TransmitWidgets& w = bench.W();
    bench.SetMemo("beacon");
    bench.Shared.BeaconDelaySeconds = 1;
    w.BtnBeacon->click();
    bench.Finish();  // the beacon now waits for its next transmission
    QVERIFY(w.BeaconTimer->isActive());

    QTest::mousePress(w.btnPTT, Qt::RightButton);
    QVERIFY(!w.BtnBeacon->isChecked());
    QVERIFY(bench.LptKeyed());
    QVERIFY(w.LabelTX->isVisibleTo(&bench.Form()));
    QTest::mouseRelease(w.btnPTT, Qt::RightButton);
    QVERIFY(bench.LptReleased());
    QVERIFY(!w.LabelTX->isVisibleTo(&bench.Form()));
    QVERIFY(w.BtnTX->isEnabled() && w.BtnBeacon->isEnabled());
    QVERIFY(!w.BtnTestTone->isChecked());
    QVERIFY(bench.Form().Controls().Addressing.mnuProtocol->menuAction()->isEnabled());

    const std::size_t logged = bench.Form().Messages().Log().Items().size();
    QTest::qWait(bench.Tx().BeaconInterval + 300);
    QVERIFY(!bench.Tx().TxBusy);
    QCOMPARE(bench.Form().Messages().Log().Items().size(), logged);
  }

  // A modal box that comes up while "PTT" is held (a failing decode's, a
  // lost device's) takes the mouse: the release that would reach the
  // button is not delivered to the blocked window, so the transmitter is
  // released as the box comes up.
  void aBoxWhilePttIsHeldReleases() {
    TransmitBench bench;
    TransmitWidgets& w = bench.W();
    QTest::mousePress(w.btnPTT, Qt::LeftButton);
    QVERIFY(bench.LptKeyed());
    bool releasedInTheBox = false;
    QDialog box(&bench.Form());
    QTimer::singleShot(100, &box, [&] {
      releasedInTheBox = bench.LptReleased();
      box.accept();
    });
    box.exec();
    QVERIFY(releasedInTheBox);
    QVERIFY(!w.btnPTT->isDown());
    QVERIFY(w.BtnTX->isEnabled());
    QTest::mouseRelease(w.btnPTT, Qt::LeftButton);  // a late release changes nothing
    QVERIFY(bench.LptReleased());
  }

  // Released during the lead (here: "PTT" pressed and let go, as the
  // window's closing or the beacon's end would release it), the click
  // ends: nothing is logged or sent and the transmitter stays released.
  void aReleaseDuringTheLeadCancels() {
    TransmitBench bench;
    bench.SetMemo("cancelled");
    QTimer::singleShot(50, [&] {
      QTest::mousePress(bench.W().btnPTT, Qt::LeftButton);
      QTest::mouseRelease(bench.W().btnPTT, Qt::LeftButton);
    });
    bench.Tx().BtnTXClick();
    QVERIFY(!bench.Tx().TxBusy);
    QVERIFY(bench.LptReleased());
    QVERIFY(bench.Form().Messages().Log().Items().empty());
    QVERIFY(!bench.Form().Engine().TxActive);
  }

  // The window closed during the lead: nothing is sent after the close.
  void aCloseDuringTheLeadCancels() {
    TransmitBench bench;
    bench.SetMemo("closed meanwhile");
    bool closed = false;
    QTimer::singleShot(50, [&] { closed = bench.Form().close(); });
    bench.Tx().BtnTXClick();
    QVERIFY(closed);
    QVERIFY(!bench.Tx().TxBusy);
    QVERIFY(bench.LptReleased());
    QVERIFY(bench.Form().Messages().Log().Items().empty());
    QVERIFY(!bench.Form().Engine().TxActive);
  }

  // A box that another handler opens during the lead holds the event loop:
  // the transmitter is released once the lead has lasted its limit, not
  // when the box is closed, and nothing is sent.
  void aLeadHeldUpIsBounded() {
    TransmitBench bench;
    bench.Tx().LeadLimitMs = 300;
    bench.SetMemo("held up");
    bool opened = false, releasedInTheBox = false;
    QTimer keyed;
    QObject::connect(&keyed, &QTimer::timeout, [&] {
      if (opened || !bench.LptKeyed()) return;
      opened = true;
      QDialog box(&bench.Form());
      QTimer::singleShot(1500, &box, [&] {
        releasedInTheBox = bench.LptReleased();
        box.accept();
      });
      box.exec();
    });
    keyed.start(5);
    bench.Tx().BtnTXClick();
    QVERIFY(releasedInTheBox);
    QVERIFY(!bench.Tx().TxBusy);
    QVERIFY(bench.Form().Messages().Log().Items().empty());
    QVERIFY(!bench.Form().Engine().TxActive);
    QVERIFY(bench.W().BtnTX->isEnabled());
  }

  // An exception while the record is filled ends the click before
  // anything is keyed; one after keying (here the log's time text of a
  // clock beyond the year 9999) releases the transmitter. Both are shown
  // by the handler guard and leave the window usable.
  void exceptionsEndTheClickReleased() {
    {
      TransmitBench bench;
      bench.Addressing().TxFileMode = true;
      bench.Addressing().TxTextMode = false;
      bench.Form().Editing().TxFilePath = "/nonexistent/orme/file.bin";
      bench.W().BtnTX->click();
      QCOMPARE(bench.Boxes.Texts.size(), 1);
      QVERIFY(bench.Boxes.Texts[0].contains("/nonexistent/orme/file.bin"));
      QVERIFY(bench.Lpt->Writes.empty());
      QVERIFY(!bench.Tx().TxBusy && bench.W().BtnTX->isEnabled());
    }
    {
      TransmitBench bench;
      bench.NowMs = 300'000'000'000'000;  // about the year 11400
      bench.SetMemo("from the future");
      bench.W().BtnTX->click();
      QCOMPARE(bench.Boxes.Texts.size(), 1);
      QVERIFY(!bench.Lpt->Writes.empty());  // it had been keyed
      QVERIFY(bench.LptReleased());
      QVERIFY(!bench.W().LabelTX->isVisibleTo(&bench.Form()));
      QVERIFY(!bench.Tx().TxBusy && bench.W().BtnTX->isEnabled());
      QVERIFY(!bench.Form().Engine().TxActive);
    }
  }

  // The windows going while the transmitter is keyed release it before the
  // port object goes (which then puts back the registers it found).
  void theRoomsEndReleases() {
    auto registers = std::make_shared<MemoryLptRegisters>();
    {
      TransmitBench bench;
      bench.Lpt = registers;
      bench.Keyer().LptPort = ConnectMemoryLpt(registers);
      QTest::mousePress(bench.W().btnPTT, Qt::LeftButton);
      QVERIFY(bench.LptKeyed());
      registers->Writes.clear();
    }
    const std::vector<Write> released{{2, 0x04}, {2, 0x00}, {0, 0x00}};
    QVERIFY(std::equal(released.begin(), released.end(), registers->Writes.begin()));
  }
};

QTEST_MAIN(KeyingTest)
#include "KeyingTest.moc"
