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
#include <QPushButton>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AddressingControls.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/ModemDisplays.h"
#include "app/ModemWindows.h"
#include "app/SettingsFile.h"
#include "coding/BuildTxStream.h"
#include "dsp/FillBlackmanWindow.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/coding/CarrierChannel.h"
#include "tests/coding/FrameFixture.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/SettingsFolder.h"
#include "tests/support/TestPorts.h"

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

}  // namespace

class ReceptionEndToEndTest : public QObject {
  Q_OBJECT

  // The window's default input records the raw samples of alsa.Fed().
  AlsaTestConfig alsa{"reception", "type plug slave.pcm \"orme_capture\""};
  SettingsFolder folder{"reception"};

 private slots:
  void framesFromTheSoundCardIntoTheWindow() {
    FillBlackmanWindow(4096);
    TProtocol text = frame_fixture::TextMessage(ProtocolV20, 0, "First message from the air.");
    TProtocol file = frame_fixture::TextMessage(ProtocolV20, 4, std::string("\0\x01\xFF bytes", 9));
    file.Header = "F";
    file.FileName = "..\\logs\\station.bin";
    TProtocol reply = frame_fixture::TextMessage(ProtocolV20, 3, "Third, for UA9XYZ.");
    {
      std::ofstream fed(alsa.Fed(), std::ios::binary);
      for (const TProtocol& m : {text, file, reply}) {
        const std::vector<std::int16_t> samples = Played(m);
        fed.write(reinterpret_cast<const char*>(samples.data()),
                  static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
      }
    }

    TSharedState shared;
    shared.StartDir = folder.Path;
    shared.Clock.SetSource([] { return std::int64_t{1797359328000}; });  // the frames' time
    shared.NetworkKeys.BuiltInKeyWord2 = frame_fixture::BuiltInKeyWord2;
    ModemWindows windows(shared);
    KeepOffMachinePorts(windows);
    TMainModemForm& form = windows.MainModemForm();
    MainFormControls& c = form.Controls();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    c.Addressing.cbCallSign->clear();
    c.Addressing.cbCallSign->addItems({"Unknown", "UA9XYZ"});
    c.Addressing.cbCallSign->setCurrentIndex(1);
    shared.CallSignWords = {NoWord, frame_fixture::PersonalWords[1]};
    windows.Dialogs().SettingsForm->cbAWS->setChecked(false);
    form.Displays().N04800HzClick();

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
    const QImage waterfall = form.Displays().WaterfallPicture();
    const int row = static_cast<int>((409 - 153.6) * waterfall.height() / 409);
    int lit = 0;
    for (int x = 0; x < waterfall.width(); ++x)
      if (qGreen(waterfall.pixel(x, row)) + qBlue(waterfall.pixel(x, row)) > 300) ++lit;
    QVERIFY2(lit > 20, std::to_string(lit).c_str());
    QVERIFY(form.grab().save(QStringLiteral(ORME_TEST_OUTPUT "/reception-end-to-end.png")));
  }
};

QTEST_MAIN(ReceptionEndToEndTest)
#include "ReceptionEndToEndTest.moc"
