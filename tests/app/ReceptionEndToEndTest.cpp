// Reception from end to end: frames that the frame builder made and the
// transmit synthesis played (fades, band limiter, silent head and tail) are
// recorded through the ALSA file plugin by the running window once its RX
// button is down, and come out in the receive window, the message log and
// InBox; the waterfall shows their carrier. A screenshot of the window is
// written to the build folder.

#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <vector>

#include "app/AddressingControls.h"
#include "app/FrameDecoder.h"
#include "app/AudioEngine.h"
#include "app/MainFormControls.h"
#include "app/Transmitter.h"
#include "app/MessageDisplay.h"
#include "app/ModemDisplays.h"
#include "app/SettingsFile.h"
#include "coding/BuildTxStream.h"
#include "devices/TMixerControl.h"
#include "dsp/FillBlackmanWindow.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/coding/CarrierChannel.h"
#include "tests/coding/FrameFixture.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the sending station's output plays for one message.
std::vector<std::int16_t> Played(TProtocol message) {
  ByteArray stream;
  BuildTxStream(message, stream, frame_fixture::Sender());
  return carrier_channel::PlayTransmission(stream, carrier_channel::TxSettingsFor(ProtocolV20))
      .Samples;
}

// Each message as the sending station's output plays it, one after the
// other, into the file that the capture device records.
void FeedMessages(const AlsaTestConfig& alsa, const std::vector<TProtocol>& messages) {
  std::ofstream fed(alsa.Fed(), std::ios::binary);
  for (const TProtocol& m : messages) {
    const std::vector<std::int16_t> samples = Played(m);
    fed.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
  }
}

// The message boxes on the screen but the mixer's, which the test's sound
// configuration (no mixer) gives at every start.
std::vector<QMessageBox*> ShownBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(window);
        box && box->isVisible() && box->text() != QLatin1String(CantOpenMixerText))
      boxes.push_back(box);
  return boxes;
}

// The station's clock at the frames' time, with their network key.
void AtTheFramesTime(TSharedState& state) {
  state.Clock.SetSource([] { return std::int64_t{1797359328000}; });
  state.NetworkKeys.BuiltInKeyWord2 = frame_fixture::BuiltInKeyWord2;
}

// The receiving station UA9XYZ of the frame fixture, its clock at the
// frames' time, its audible signals off. Its default input records the
// raw samples of the messages, played one after the other.
struct ReceivingStation {
  explicit ReceivingStation(const std::vector<TProtocol>& messages)
      : modem("reception", ModemSetup{.AlsaDefault = "type plug slave.pcm \"orme_capture\"",
                                      .Prepare = AtTheFramesTime,
                                      .Show = false}),
        shared(modem.Shared),
        form(&modem.Form()),
        c(&modem.Controls()) {
    FeedMessages(modem.Alsa, messages);
    modem.Show();
    c->Addressing.cbCallSign->clear();
    c->Addressing.cbCallSign->addItems({"Unknown", "UA9XYZ"});
    c->Addressing.cbCallSign->setCurrentIndex(1);
    shared.CallSignWords = {NoWord, frame_fixture::PersonalWords[1]};
    modem.Settings().cbAWS->setChecked(false);
  }

  OffscreenModem modem;
  TSharedState& shared;
  TMainModemForm* form = nullptr;
  MainFormControls* c = nullptr;
};

}  // namespace

class ReceptionEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { FillBlackmanWindow(4096); }

  void framesFromTheSoundCardIntoTheWindow() {
    TProtocol text = frame_fixture::TextMessage(ProtocolV20, 0, "First message from the air.");
    TProtocol file = frame_fixture::TextMessage(ProtocolV20, 4, std::string("\0\x01\xFF bytes", 9));
    file.Header = "F";
    file.FileName = "..\\logs\\station.bin";
    TProtocol reply = frame_fixture::TextMessage(ProtocolV20, 3, "Third, for UA9XYZ.");
    ReceivingStation station({text, file, reply});
    TMainModemForm& form = *station.form;
    MainFormControls& c = *station.c;
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Displays().N04800HzClick();

    // The input records as fast as it is read, silence after the frames,
    // so the waterfall is looked at as the last frame is counted: a poll
    // afterwards may find the carrier's columns scrolled out.
    FrameDecoder& decoder = form.Decoder();
    QImage waterfall;
    decoder.Links.CountsChanged = [&, counted = decoder.Links.CountsChanged] {
      counted();
      if (waterfall.isNull() && decoder.NewSMSCount + decoder.NewFileCount == 3)
        waterfall = form.Displays().WaterfallPicture();
    };
    QTest::mouseClick(c.Audio.BtnRX, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form.Decoder().NewSMSCount + form.Decoder().NewFileCount, 3, 30000);
    QTest::mouseClick(c.Audio.BtnRX, Qt::LeftButton);

    const QString shown = c.Messages.MemoSMSFrom->toPlainText();
    QVERIFY(shown.contains("First message from the air."));
    QVERIFY(shown.contains("..\\logs\\station.bin"));
    QVERIFY(shown.contains("Third, for UA9XYZ."));
    const std::vector<std::string>& log = form.Messages().Log().Items();
    QCOMPARE(log.size(), 6u);  // three entries, each with its separator
    QVERIFY(log[4].starts_with(">>> SMS From: RK3ABC, Group: Group One, For: UA9XYZ."));
    QCOMPARE(ReadFile(form.Settings().InBoxFolder / "station.bin"), file.Body);
    QCOMPARE(form.windowTitle(),
             QStringLiteral("UA9XYZ - Ormel 2.0b    New SMS : 2    New Files : 1"));

    // The carrier (1800 Hz, bin 153.6 of 409) lit its row of the waterfall.
    const int row = static_cast<int>((409 - 153.6) * waterfall.height() / 409);
    int lit = 0;
    for (int x = 0; x < waterfall.width(); ++x)
      if (qGreen(waterfall.pixel(x, row)) + qBlue(waterfall.pixel(x, row)) > 300) ++lit;
    QVERIFY2(lit > 20, std::to_string(lit).c_str());
    QVERIFY(form.grab().save(QStringLiteral(ORME_TEST_OUTPUT "/reception-end-to-end.png")));
  }

  // Frames that fail while they are decoded (a time field that is no
  // number), with nobody at the station to answer a box: one box that
  // waits for no answer shows the latest failure, the input keeps its
  // buffers, and the good frames behind them are all decoded while the
  // operator is still away.
  void failingFramesDoNotStopReception() {
    std::vector<TProtocol> messages;
    for (int i = 0; i < 10; ++i) {
      TProtocol bad = frame_fixture::TextMessage(ProtocolV20, 0, "bad " + std::to_string(i));
      bad.Time = "soon" + std::to_string(i);
      messages.push_back(bad);
    }
    messages.push_back(frame_fixture::TextMessage(ProtocolV20, 0, "good one"));
    messages.push_back(frame_fixture::TextMessage(ProtocolV20, 3, "good two"));
    ReceivingStation station(messages);
    FrameDecoder& decoder = station.form->Decoder();

    // The operator comes back after AwayMs and answers whatever waits.
    constexpr qint64 AwayMs = 20000;
    QElapsedTimer clock;
    clock.start();
    qint64 decodedAtMs = -1;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
      if (decodedAtMs < 0 && decoder.NewSMSCount == 2) decodedAtMs = clock.elapsed();
      if (clock.elapsed() < AwayMs) return;
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
    });
    watch.start(10);
    QTest::mouseClick(station.c->Audio.BtnRX, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(decodedAtMs >= 0, 2 * AwayMs);
    QVERIFY2(decodedAtMs < AwayMs, std::to_string(decodedAtMs).c_str());
    const std::vector<QMessageBox*> boxes = ShownBoxes();
    QCOMPARE(boxes.size(), 1u);
    QVERIFY(!boxes[0]->isModal());
    QCOMPARE(boxes[0]->windowTitle(), QStringLiteral("Orme"));
    QVERIFY2(boxes[0]->text().contains("soon9"), qPrintable(boxes[0]->text()));
    const QString shown = station.c->Messages.MemoSMSFrom->toPlainText();
    QVERIFY(shown.contains("good one"));
    QVERIFY(shown.contains("good two"));
    QTest::mouseClick(station.c->Audio.BtnRX, Qt::LeftButton);
  }

  // Automatic answers that cannot be keyed (the serial port is not open)
  // come during reception: their failure is shown in one box that waits
  // for no answer, and every frame is received.
  void failedAnswersWaitForNoOne() {
    ReceivingStation station({frame_fixture::TextMessage(ProtocolV20, 3, "answer me"),
                              frame_fixture::TextMessage(ProtocolV20, 3, "and me")});
    station.shared.Options.PTTControlName = "";  // the serial port, closed
    station.modem.Settings().CbRTS->setChecked(true);
    station.c->Addressing.BtnAutoanswer->setChecked(true);
    ModalBoxes modal;
    QTest::mouseClick(station.c->Audio.BtnRX, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(station.form->Decoder().NewSMSCount, 2, 30000);
    QTRY_VERIFY(!station.form->Transmit().TxBusy);
    QTest::mouseClick(station.c->Audio.BtnRX, Qt::LeftButton);
    QCOMPARE(modal.Texts, QStringList());
    const std::vector<QMessageBox*> boxes = ShownBoxes();
    QCOMPARE(boxes.size(), 1u);
    QVERIFY(!boxes[0]->isModal());
    QVERIFY2(boxes[0]->text().startsWith("The transmitter could not be keyed"),
             qPrintable(boxes[0]->text()));
  }

  // The RX button clicked twice while a decode sounds its signals restarts
  // the input inside the decode, which queues every buffer again, the one
  // that brought the frame among them: it is not queued a second time,
  // nothing is reported, and reception goes on.
  void inputRestartedInsideADecode() {
    ReceivingStation station({frame_fixture::TextMessage(ProtocolV20, 0, "first"),
                              frame_fixture::TextMessage(ProtocolV20, 0, "second")});
    station.modem.Settings().cbAWS->setChecked(true);
    FrameDecoder& decoder = station.form->Decoder();
    QPushButton* rx = station.c->Audio.BtnRX;
    int restarts = 0;
    decoder.Beep = [&](std::span<const int>) {
      if (restarts++ > 0) return;
      QTest::mouseClick(rx, Qt::LeftButton);
      QTest::mouseClick(rx, Qt::LeftButton);
    };
    ModalBoxes modal;
    QTest::mouseClick(rx, Qt::LeftButton);
    // The restarted input records the file from its start again.
    QTRY_VERIFY_WITH_TIMEOUT(decoder.NewSMSCount >= 2, 30000);
    QVERIFY(station.form->Engine().RxActive);
    QTest::mouseClick(rx, Qt::LeftButton);
    QCOMPARE(modal.Texts, QStringList());
    QVERIFY(ShownBoxes().empty());
    QVERIFY(restarts > 1);
  }
};

QTEST_MAIN(ReceptionEndToEndTest)
#include "ReceptionEndToEndTest.moc"
