// The transmit path as the operator and the decoder use it: what each
// message source puts into the frame and how the addressee decodes it, the
// inner key each addressing chooses, the stream limits and the refusals,
// the lead before the output opens, the beacon cycle and the test tone.

#include <QTest>

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "app/TransmitRules.h"
#include "coding/MorseCode.h"
#include "tests/app/TransmitBench.h"

using namespace transmit_bench;

namespace {

// A memo whose text, as sent (CR LF line ends), is Bytes long: lines of 78
// letters, so that laying it out takes no time.
std::string MemoOfBytes(std::size_t Bytes) {
  const std::string line = std::string(78, 'a') + "\n";  // 80 bytes sent
  std::string memo;
  for (std::size_t sent = 0; sent + 80 <= Bytes; sent += 80) memo += line;
  memo += std::string(Bytes % 80, 'a');
  return memo;
}

}  // namespace

class TransmitPathTest : public QObject {
  Q_OBJECT

 private slots:
  // Every message source, with the KeyMode its addressing gives, on the
  // three frame protocols: the record as the transmit path fills it, and the
  // addressee decoding every field of it.
  void everySourceReachesTheAddressee() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("orme-tx-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(dir);
    static const char rawFile[] = "PK\x03\x04\0\0 binary \xff\xfe\r\n\x80 end";
    const std::string fileBytes(rawFile, sizeof rawFile - 1);
    std::ofstream(dir / "report.zip", std::ios::binary) << fileBytes;

    enum Source { Memo, File, TimeRequest, AnswerText, AnswerTime, AnswerNoSync };
    const struct {
      const char* what;
      Source source;
      std::uint8_t protocol;
      int group, forIndex;
      bool ss;
      std::uint8_t keyMode;
      const char* header;
    } cases[] = {
        {"memo to all", Memo, ProtocolV20, 0, 0, false, 0, "T"},
        {"memo to the open group", Memo, ProtocolV21, 1, 0, false, 1, "T"},
        {"memo to the stable group", Memo, ProtocolV22, 1, 0, true, 2, "T"},
        {"memo to the open addressee", Memo, ProtocolV20, 1, 1, false, 3, "T"},
        {"memo to the stable addressee", Memo, ProtocolV21, 1, 1, true, 4, "T"},
        {"stable addressee without group", Memo, ProtocolV20, 0, 1, true, 4, "T"},
        {"file", File, ProtocolV21, 0, 1, false, 3, "F"},
        {"time request", TimeRequest, ProtocolV20, 0, 1, false, 3, "S"},
        {"answer to a text", AnswerText, ProtocolV20, 1, 0, true, 5, "A"},
        {"timed answer", AnswerTime, ProtocolV22, 0, 0, false, 5, "$"},
        {"answer without time sync", AnswerNoSync, ProtocolV21, 0, 0, false, 5, "A"},
    };
    for (const auto& c : cases) {
      TransmitBench bench;
      bench.Addressing().Protocol = c.protocol;
      bench.SetAddressing(c.group, c.forIndex, c.ss);
      bench.SetMemo("Meet at 18:30 UTC.\n\xc2\xf1\xf2\xf0\xe5\xf7\xe0 at the bridge.");
      AddressingControls& a = bench.Addressing();
      FrameDecoder& decoder = bench.Form().Decoder();
      switch (c.source) {
        case Memo:
          break;
        case File:
          a.TxFileMode = true;
          a.TxTextMode = false;
          bench.Form().Editing().TxFilePath = (dir / "report.zip").string();
          break;
        case TimeRequest:
          a.TimeRequestPending = true;
          a.TxTextMode = false;
          bench.SetMemo("");
          break;
        case AnswerText:
        case AnswerTime:
        case AnswerNoSync:
          decoder.AnswerDue({c.source == AnswerText ? "T" : "S", Addressee});
          bench.Shared.AnswerText = "QSL, 73!";
          bench.Settings().cbUseTimeSync->setChecked(c.source == AnswerTime);
          bench.Form().Controls().Addressing.sbTimeSync->setEnabled(true);
          break;
      }
      bench.W().BtnTX->click();

      const TProtocol& m = bench.Tx().TxMessage;
      QVERIFY2(bench.Tx().TxBusy, c.what);
      QCOMPARE(m.Header, std::string(c.header));
      QCOMPARE(int(m.KeyMode), int(c.keyMode));
      QCOMPARE(int(m.Protocol), int(c.protocol));
      QCOMPARE(m.From, CallSign);
      const bool answer = c.source >= AnswerText;
      QCOMPARE(m.Group, answer    ? std::string("Inaccesible")
                        : c.group ? GroupName
                                  : std::string("Each and All"));
      QCOMPARE(m.For, answer || c.forIndex ? Addressee : std::string("Every One"));
      const bool timed = c.source != AnswerText && c.source != AnswerNoSync;
      QCOMPARE(m.Time, timed ? StartStamp : std::string("0"));
      QCOMPARE(m.FileName, c.source == File ? std::string("report.zip") : std::string("0"));
      const std::string body = c.source == Memo ? std::string(
                                                      "Meet at 18:30 UTC.\r\n\xc2\xf1\xf2\xf0\xe5"
                                                      "\xf7\xe0 at the bridge.")
                               : c.source == File         ? fileBytes
                               : c.source == AnswerText   ? std::string("QSL, 73!")
                               : c.source == AnswerNoSync ? std::string("Time Correction Disabled.")
                                                          : std::string("0");
      QCOMPARE(m.Body, body);
      for (const std::string* field : {&m.Rand1, &m.Rand2}) QVERIFY(std::stoi(*field) <= 98);

      CompareFrame(bench.Decode(c.protocol), m);
      if (QTest::currentTestFailed()) QFAIL(c.what);

      // The answered frame is forgotten once the answer is on its way.
      QVERIFY(!decoder.AutoAnswerPending());
      QVERIFY(decoder.LastRxKind().empty() && decoder.LastRxFrom().empty());
      QVERIFY(bench.LptKeyed());
      bench.Finish();
      QVERIFY(bench.LptReleased());
      QVERIFY(bench.Boxes.Texts.isEmpty());
    }
    std::filesystem::remove_all(dir);
  }

  // The sent entry in the receive window and the log, with the frame's own
  // time; the controls while the click runs and after the output closed.
  void aSentTextIsLoggedAndTheWindowComesBack() {
    TransmitBench bench;
    bench.SetMemo("Hello");
    TransmitWidgets& w = bench.W();
    EditingWidgets& editing = bench.Form().Controls().Editing;
    QMenu* protocolMenu = bench.Form().Controls().Addressing.mnuProtocol;
    w.BtnTX->click();

    QVERIFY(!w.BtnTX->isEnabled() && !w.BtnBeacon->isEnabled() && !w.BtnTestTone->isEnabled());
    QVERIFY(!protocolMenu->menuAction()->isEnabled());
    QVERIFY(!bench.Addressing().ProtocolChangeAllowed);
    QVERIFY(w.LabelTX->isVisibleTo(&bench.Form()));
    QCOMPARE(w.ProgressBar->maximum(), int(bench.Tx().TxKeying.size()));
    const std::vector<std::string>& log = bench.Form().Messages().Log().Items();
    QCOMPARE(log.size(), std::size_t(2));
    QVERIFY(log[0].starts_with(">>> SMS From: RK3ABC, Group: Each and All, For: Every One."));
    QVERIFY(log[0].find("\r\nHello\r\n") != std::string::npos);
    QVERIFY(log[0].ends_with(" >>> All Call."));
    QVERIFY(bench.Form().Controls().Messages.MemoSMSFrom->toPlainText().contains("Hello"));

    bench.Finish();
    QVERIFY(w.BtnTX->isEnabled() && w.BtnBeacon->isEnabled() && w.BtnTestTone->isEnabled());
    QVERIFY(protocolMenu->menuAction()->isEnabled());
    QVERIFY(bench.Addressing().ProtocolChangeAllowed);
    QVERIFY(editing.SbLog->isEnabled() && editing.mnuSaveLog->isEnabled());
    QVERIFY(!w.LabelTX->isVisibleTo(&bench.Form()));
    QCOMPARE(w.ProgressBar->value(), 0);
  }

  // The transmit memo's two keys send as the TX button does; a second
  // click while one runs does nothing.
  void shortcutsSendAndASecondClickWaits() {
    TransmitBench bench;
    bench.SetMemo("first");
    bench.W().pmnuTransferF9->trigger();
    QVERIFY(bench.Tx().TxBusy);
    const std::string rand = bench.Tx().TxMessage.Rand1 + bench.Tx().TxMessage.Rand2;
    bench.SetMemo("second");
    bench.Tx().BtnTXClick();  // as the decoder's automatic answer would
    QCOMPARE(bench.Tx().TxMessage.Body, std::string("first"));
    QCOMPARE(bench.Form().Messages().Log().Items().size(), std::size_t(2));
    bench.Finish();
    bench.W().pmnuTransfer->trigger();
    QCOMPARE(bench.Tx().TxMessage.Body, std::string("second"));
    bench.Finish();
  }

  void keyModeRules() {
    const struct {
      int group, forIndex;
      bool ss;
      const char* header;
      int keyMode;
    } cases[] = {
        {0, 0, false, "T", 0}, {0, 0, true, "T", 0},  {3, 0, false, "T", 1}, {3, 0, true, "F", 2},
        {0, 2, false, "S", 3}, {5, 2, false, "T", 3}, {0, 2, true, "T", 4},  {5, 2, true, "T", 4},
        {0, 0, false, "A", 5}, {5, 2, true, "$", 5},  {0, 0, false, "0", 0},
    };
    for (const auto& c : cases)
      QCOMPARE(int(ChooseKeyMode(c.group, c.forIndex, c.ss, c.header)), c.keyMode);
  }

  void streamLimitsAndBeaconInterval() {
    QVERIFY(!StreamTooLong(1'431'808, ProtocolV20));
    QVERIFY(StreamTooLong(1'431'809, ProtocolV20));
    QVERIFY(StreamTooLong(1'431'809, ProtocolV22));
    QVERIFY(!StreamTooLong(2'863'616, ProtocolMorse));
    QVERIFY(StreamTooLong(2'863'617, ProtocolMorse));
    QCOMPARE(BeaconIntervalMs(1'000'000, 15), 15520);
    QCOMPARE(BeaconIntervalMs(0, 1), 1500);
    QCOMPARE(BeaconIntervalMs(47'999, 3600), 3'600'500);
  }

  // Too long for the limit: "Message Too Much." once, nothing keyed, logged
  // or sent, the window usable, and the beacon ended. A Reed-Solomon frame
  // too large for its block is refused by the builder, with one box too; a
  // text larger than any receiver takes, however well it compresses, is
  // refused before it is built.
  void refusals() {
    std::string random;
    for (std::uint32_t x = 7; random.size() < 8000; x = x * 1103515245u + 12345u)
      random += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[(x >> 16) % 62];
    const std::string overLargest = MemoOfBytes(MaxMessageBytes + 1);
    const struct {
      const char* what;
      std::uint8_t protocol;
      std::string memo;
      bool beacon;
    } cases[] = {
        {"long frame", ProtocolV20, random, false},
        {"long frame in beacon mode", ProtocolV21, random, true},
        {"frame beyond its block", ProtocolV22, random.substr(0, 400), false},
        {"long Morse", ProtocolMorse, std::string(50, '0'), false},
        {"text beyond what a receiver takes", ProtocolV21, overLargest, false},
    };
    for (const auto& c : cases) {
      TransmitBench bench;
      bench.Addressing().Protocol = c.protocol;
      bench.SetMemo(c.memo);
      TransmitWidgets& w = bench.W();
      if (c.beacon) {
        bench.Shared.BeaconDelaySeconds = 1;
        w.BtnBeacon->click();
      } else {
        w.BtnTX->click();
      }
      QCOMPARE(bench.Boxes.Texts.size(), 1);
      QCOMPARE(bench.Boxes.Texts[0], QStringLiteral("Message Too Much."));
      QVERIFY2(!bench.Tx().TxBusy, c.what);
      QVERIFY(bench.Lpt->Writes.empty());
      QVERIFY(bench.Form().Messages().Log().Items().empty());
      QVERIFY(!bench.Form().Engine().TxActive);
      QVERIFY(w.BtnTX->isEnabled() && w.BtnBeacon->isEnabled() && w.BtnTestTone->isEnabled());
      QVERIFY(!w.BtnBeacon->isChecked());
      QVERIFY(bench.Form().Controls().Addressing.mnuProtocol->menuAction()->isEnabled());
      QVERIFY(bench.Addressing().ProtocolChangeAllowed);
      QVERIFY(!w.BeaconTimer->isActive());
    }
  }

  // The largest text a receiver takes is sent.
  void theLargestTextIsSent() {
    TransmitBench bench;
    bench.Addressing().Protocol = ProtocolV21;
    bench.SetMemo(MemoOfBytes(MaxMessageBytes));
    bench.W().BtnTX->click();
    QVERIFY(bench.Boxes.Texts.isEmpty());
    QVERIFY(bench.Form().Engine().TxActive);
    QCOMPARE(bench.Tx().TxMessage.Body.size(), MaxMessageBytes);
    bench.Finish();
  }

  // An output that cannot be opened (a device gone from the list): TX and
  // the beacon say "WaveOutOpen.", and neither the log nor the receive
  // window shows the message as sent; the transmitter is released.
  void aMessageThatNeverWentOutIsNotLogged() {
    for (const bool beacon : {false, true}) {
      TransmitBench bench;
      bench.Form().Engine().WaveOutDevice = 99;
      bench.Shared.BeaconDelaySeconds = 1;
      bench.SetMemo("never sent");
      TransmitWidgets& w = bench.W();
      (beacon ? w.BtnBeacon : w.BtnTX)->click();
      QCOMPARE(bench.Boxes.Texts,
               QStringList{
                   QStringLiteral("WaveOutOpen.\ndevice 99: the device list has no such device")});
      QVERIFY(bench.Form().Messages().Log().Items().empty());
      QVERIFY(!bench.Form().Controls().Messages.MemoSMSFrom->toPlainText().contains("never sent"));
      QVERIFY(!bench.Form().Engine().TxActive);
      QVERIFY(bench.LptReleased());
      if (beacon) w.BtnBeacon->click();  // off again
      QVERIFY(!bench.Tx().TxBusy);
    }
  }

  // Morse sends the memo's text as the Morse builder keys it, up to its
  // limit; nothing is logged.
  void morseIsSentUnloggedUpToItsLimit() {
    TransmitBench bench;
    bench.Addressing().Protocol = ProtocolMorse;
    bench.SetMemo(std::string(49, '0'));  // 2,817,500 samples
    bench.W().BtnTX->click();
    QVERIFY(bench.Boxes.Texts.isEmpty());
    ByteArray expected;
    BuildMorseStream(std::string(49, '0'), expected);
    QVERIFY(bench.Tx().TxKeying == expected);
    QVERIFY(bench.LptKeyed());
    QVERIFY(bench.Form().Messages().Log().Items().empty());
    bench.Finish();

    bench.SetMemo("");  // keyed for the lead and the tail only
    bench.W().BtnTX->click();
    QVERIFY(bench.Tx().TxKeying.empty());
    QVERIFY(bench.LptKeyed());
    QCOMPARE(bench.W().ProgressBar->value(), 0);
    bench.Finish();
  }

  // The transmitter is keyed more than 250 ms before the output opens, and
  // events are handled meanwhile.
  void theLeadKeysFirstAndPumps() {
    TransmitBench bench;
    bench.SetMemo("lead");
    QElapsedTimer sinceKeyed;
    bool pumped = false;
    ShowWatcher watcher(sinceKeyed);
    bench.W().LabelTX->installEventFilter(&watcher);
    QTimer::singleShot(0, [&] { pumped = bench.Tx().TxBusy; });
    bench.Tx().BtnTXClick();  // OpenWaveOut is its last step
    QVERIFY(sinceKeyed.isValid());
    QVERIFY(sinceKeyed.elapsed() > Transmitter::LeadMs);
    QVERIFY(pumped);
    bench.Finish();
    bench.W().LabelTX->removeEventFilter(&watcher);
  }

  // The beacon sends at once, waits BeaconInterval after each transmission
  // and sends the current content afresh; switching it off stops the cycle
  // and gives the controls back.
  void beaconCycle() {
    TransmitBench bench;
    bench.Shared.BeaconDelaySeconds = 1;
    bench.SetMemo("CQ CQ beacon");
    TransmitWidgets& w = bench.W();
    w.BtnBeacon->click();
    QVERIFY(bench.Tx().TxBusy);
    QVERIFY(!w.BtnTX->isEnabled() && !w.BtnTestTone->isEnabled());
    QVERIFY(w.BtnBeacon->isEnabled());  // stays usable to end the beacon
    const std::int32_t interval = bench.Tx().BeaconInterval;
    QCOMPARE(interval, BeaconIntervalMs(bench.Tx().TxKeying.size(), 1));
    const std::string firstTime = bench.Tx().TxMessage.Time;

    bench.NowMs += 60'000;
    bench.Finish();
    QVERIFY(w.BeaconTimer->isActive());
    QCOMPARE(w.BeaconTimer->interval(), interval);
    QVERIFY(!w.BtnTX->isEnabled());
    QVERIFY(!bench.Form().Controls().Addressing.mnuProtocol->menuAction()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(bench.Tx().TxBusy, 10000);  // the next transmission
    QVERIFY(!w.BeaconTimer->isActive());
    QVERIFY(bench.Tx().TxMessage.Time != firstTime);
    QCOMPARE(bench.Form().Messages().Log().Items().size(), std::size_t(4));
    bench.Finish();
    QVERIFY(w.BeaconTimer->isActive());

    w.BtnBeacon->click();  // off while it waits
    QVERIFY(!w.BeaconTimer->isActive());
    QVERIFY(bench.LptReleased());
    QVERIFY(w.BtnTX->isEnabled() && w.BtnTestTone->isEnabled());
    QVERIFY(bench.Form().Controls().Addressing.mnuProtocol->menuAction()->isEnabled());
    QVERIFY(bench.Addressing().ProtocolChangeAllowed);
    QTest::qWait(interval + 200);
    QVERIFY(!bench.Tx().TxBusy);
  }

  // Switched off while a beacon transmission is under way: the transmission
  // is stopped and the transmitter released.
  void beaconOffDuringATransmission() {
    TransmitBench bench;
    bench.SetMemo("beacon");
    bench.W().BtnBeacon->click();
    QVERIFY(bench.Tx().TxBusy && bench.LptKeyed());
    bench.W().BtnBeacon->click();
    QVERIFY(bench.LptReleased());
    bench.Finish();
    QVERIFY(!bench.W().BeaconTimer->isActive());
    QVERIFY(bench.W().BtnTX->isEnabled());
  }

  // Down, the protocol becomes the test tone at its carrier; up again, the
  // checked protocol item is in force.
  void testToneLabels() {
    const struct {
      std::uint8_t protocol;
      const char *label, *name;
    } cases[] = {
        {ProtocolV20, "Test Tone 1800 Hz", "Ormel v2.0"},
        {ProtocolV21, "Test Tone 2400 Hz", "Ormel v2.1 - Optimal"},
        {ProtocolV22, "Test Tone 1800 Hz", "Ormel v2.2 - RS"},
        {ProtocolMorse, "Test Tone 1000 Hz", "Morse Code"},
    };
    for (const auto& c : cases) {
      TransmitBench bench;
      TransmitWidgets& w = bench.W();
      const AddressingWidgets& a = bench.Form().Controls().Addressing;
      for (QAction* item : {a.mnuOrmel10, a.mnuOrmel11, a.mnuOrmel12, a.mnuMorse})
        item->setChecked(item == (c.protocol == ProtocolV20   ? a.mnuOrmel10
                                  : c.protocol == ProtocolV21 ? a.mnuOrmel11
                                  : c.protocol == ProtocolV22 ? a.mnuOrmel12
                                                              : a.mnuMorse));
      bench.Addressing().ReadProtocolMenu();
      w.BtnTestTone->click();
      QCOMPARE(a.LabelProtoName->text(), QString::fromLatin1(c.label));
      QCOMPARE(int(bench.Addressing().Protocol), int(ProtocolTestTone));
      QVERIFY(!w.BtnBeacon->isEnabled());
      w.BtnTestTone->click();  // up again before sending
      QVERIFY(w.BtnBeacon->isEnabled());
      QCOMPARE(int(bench.Addressing().Protocol), int(c.protocol));
      QCOMPARE(a.LabelProtoName->text(), QString::fromLatin1(c.name));
    }
  }

  // TX while "Test Tone" is down keys at once and plays the tone: no
  // stream, no log; the beacon cannot start meanwhile.
  void testToneIsSentWithoutStreamOrLog() {
    TransmitBench bench;
    TransmitWidgets& w = bench.W();
    bench.Form().Decoder().AnswerDue({"T", Addressee});
    w.BtnTestTone->click();
    w.BtnTX->click();
    QVERIFY(bench.LptKeyed());
    QVERIFY(bench.Tx().TxKeying.empty());
    QVERIFY(!bench.Form().Decoder().AutoAnswerPending());
    QVERIFY(bench.Form().Messages().Log().Items().empty());
    QVERIFY(!w.BtnTestTone->isChecked() && !w.BtnTestTone->isEnabled());
    QVERIFY(!w.BtnBeacon->isEnabled());
    QCOMPARE(int(bench.Addressing().Protocol), int(ProtocolTestTone));
    bench.Finish();
  }

  // A file larger than a frame can take is refused before it is read.
  void aTooLargeFileIsRefusedUnread() {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("orme-large-" + std::to_string(QCoreApplication::applicationPid()));
    std::ofstream(file, std::ios::binary).put('x');
    std::filesystem::resize_file(file, MaxTxFileBytes + 1);  // sparse: nothing to read
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadTxFile(file));
    std::filesystem::resize_file(file, 3);
    QCOMPARE(ReadTxFile(file), std::string("x\0\0", 3));
    std::filesystem::remove(file);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadTxFile(file));
  }

  // A TX click or F9 waiting in the queue when a protocol is chosen: the
  // protocol change pumps events while it rebuilds the receive chain, and
  // the click is held until the new chain exists: at no turn of the event
  // loop is a transmission being prepared or played without a chain, and
  // the message then goes out in the new protocol.
  void aQueuedClickWaitsForTheRebuiltChain_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("f9");
    const std::uint8_t froms[] = {ProtocolV20, ProtocolV21, ProtocolV22, ProtocolMorse};
    const std::uint8_t tos[] = {ProtocolV20, ProtocolV21, ProtocolMorse};  // v2.2 has no item
    for (std::uint8_t from : froms)
      for (std::uint8_t to : tos)
        for (bool f9 : {false, true})
          if (from != to)
            QTest::addRow("%d to %d, %s", from, to, f9 ? "F9" : "click")
                << int(from) << int(to) << f9;
  }
  void aQueuedClickWaitsForTheRebuiltChain() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, f9);
    TransmitBench bench;
    QVERIFY(bench.Show());  // F9 goes to the active window
    AddressingWidgets& a = bench.Form().Controls().Addressing;
    const auto item = [&a](int code) {
      return code == ProtocolV21     ? a.mnuOrmel11
             : code == ProtocolV22   ? a.mnuOrmel12
             : code == ProtocolMorse ? a.mnuMorse
                                     : a.mnuOrmel10;
    };
    item(from)->setChecked(true);
    bench.Addressing().mnuOrmel10Click();
    QCOMPARE(int(bench.Addressing().Protocol), from);
    bench.SetMemo("queued");

    AudioEngine& engine = bench.Form().Engine();
    bool sendingWithoutChain = false;
    QTimer probe;  // runs at every turn of the event loop
    probe.setInterval(0);
    connect(&probe, &QTimer::timeout, this, [&] {
      if (!engine.Receiver().HasChain() && (engine.TxActive || bench.Tx().TxBusy)) sendingWithoutChain = true;
    });
    probe.start();
    QTimer::singleShot(0, this, [&] {
      if (f9) {
        QPlainTextEdit* memo = bench.Form().Controls().Editing.MemoSMS;
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_F9);
      } else {
        QTest::mouseClick(bench.W().BtnTX, Qt::LeftButton);
      }
    });
    item(to)->trigger();
    probe.stop();
    QVERIFY(!sendingWithoutChain);
    QVERIFY(engine.Receiver().HasChain());
    QCOMPARE(int(bench.Addressing().Protocol), to);
    QVERIFY(bench.Tx().TxBusy);  // the held click has gone out
    QTRY_VERIFY_WITH_TIMEOUT(engine.TxActive, 10000);
    if (to == ProtocolMorse) {
      ByteArray expected;
      BuildMorseStream("queued", expected);
      QVERIFY(bench.Tx().TxKeying == expected);
    } else {
      QCOMPARE(bench.Decode(static_cast<std::uint8_t>(to)).RxBody, std::string("queued"));
    }
    bench.Finish();
    QVERIFY(bench.LptReleased());
  }
  // A click held by a protocol change goes with what cancels a
  // transmission before the new chain exists: "PTT", the beacon switched
  // off again (its first click is the one held), the window's close. The
  // change then sends nothing.
  void aHeldClickGoesWithWhatCancelsATransmission_data() {
    QTest::addColumn<int>("cancel");
    QTest::newRow("PTT") << 0;
    QTest::newRow("beacon off") << 1;
    QTest::newRow("window closed") << 2;
  }
  void aHeldClickGoesWithWhatCancelsATransmission() {
    QFETCH(int, cancel);
    TransmitBench bench;
    bench.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&bench.Form()));
    bench.SetMemo("cancelled");
    TransmitWidgets& w = bench.W();
    QTimer::singleShot(0, this, [&] {
      if (cancel == 1) {
        QTest::mouseClick(w.BtnBeacon, Qt::LeftButton);
        QTest::mouseClick(w.BtnBeacon, Qt::LeftButton);
        return;
      }
      QTest::mouseClick(w.BtnTX, Qt::LeftButton);
      if (cancel == 0) {
        QTest::mousePress(w.btnPTT, Qt::LeftButton);
        QTest::mouseRelease(w.btnPTT, Qt::LeftButton);
      } else {
        bench.Form().close();
      }
    });
    bench.Form().Controls().Addressing.mnuOrmel11->trigger();
    QCOMPARE(int(bench.Addressing().Protocol), int(ProtocolV21));
    QTest::qWait(2 * Transmitter::LeadMs);
    QVERIFY(!bench.Tx().TxBusy);
    QVERIFY(!bench.Form().Engine().TxActive);
    QVERIFY(bench.LptReleased());
    QVERIFY(bench.Form().Messages().Log().Items().empty());
  }


 private:
  // Starts the timer when the "TX" label is shown.
  class ShowWatcher : public QObject {
   public:
    explicit ShowWatcher(QElapsedTimer& timer) : Timer(timer) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::ShowToParent && !Timer.isValid()) Timer.start();
      return false;
    }

   private:
    QElapsedTimer& Timer;
  };
};

QTEST_MAIN(TransmitPathTest)
#include "TransmitPathTest.moc"
