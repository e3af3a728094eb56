// End to end through real ALSA: a message typed into the window and sent
// is written by ALSA's file plugin, and the receive path (demodulator,
// slicer, frame decoder) gets every field of it back, on every frame
// protocol and with every KeyMode; a Morse transmission plays exactly
// what the synthesis makes of the Morse stream.

#include <QTest>

#include <QPlainTextEdit>

#include "coding/FrameReceiver.h"
#include "coding/MorseCode.h"
#include "coding/ReceiveChain.h"
#include "coding/VectorBitmap.h"
#include "dsp/FftTransform.h"
#include "tests/app/TransmitBench.h"
#include "tests/coding/CarrierChannel.h"

using namespace transmit_bench;

namespace {

// The sound device writes what it plays to the file Alsa.Played().
const std::string PlayToFile = "type plug slave.pcm \"orme_play\"";

// Sets the protocol as its menu item does.
void UseProtocol(TransmitBench& Bench, std::uint8_t Protocol) {
  const TxSettings s = carrier_channel::TxSettingsFor(Protocol);
  AddressingControls& a = Bench.Addressing();
  a.Protocol = s.Protocol;
  a.CarrierHz = s.CarrierHz;
  a.TxBinLow = s.TxBinLow;
  a.TxBinHigh = s.TxBinHigh;
  Bench.Form().Engine().CreateDspChain();
}

// Types Text into the transmit memo and presses TX, as the operator does;
// waits until the output has closed.
void TypeAndSend(TransmitBench& Bench, const QString& Text) {
  QPlainTextEdit* memo = Bench.Form().Controls().Editing.MemoSMS;
  memo->clear();
  QTest::keyClicks(memo, Text);
  QTest::mouseClick(Bench.W().BtnTX, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!Bench.Tx().TxBusy, 60000);
}

}  // namespace

class TransmitAlsaTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { FftInitTables(); }

  void framesComeBackWhole() {
    for (std::uint8_t protocol : {ProtocolV20, ProtocolV21, ProtocolV22}) {
      for (int keyMode = 0; keyMode <= 5; ++keyMode) {
        const std::string what =
            "protocol " + std::to_string(protocol) + ", KeyMode " + std::to_string(keyMode);
        TransmitBench bench(PlayToFile);
        UseProtocol(bench, protocol);
        // KeyMode 0 to 4 by the addressing, 5 as the answer to a text.
        static const int groups[] = {0, 1, 1, 0, 1, 0};
        static const int fors[] = {0, 0, 0, 1, 1, 0};
        bench.SetAddressing(groups[keyMode], fors[keyMode], keyMode == 2 || keyMode == 4);
        if (keyMode == 5) {
          bench.Form().Decoder().AnswerDue({"T", Addressee});
          bench.Shared.AnswerText = "QSL";
        }
        TypeAndSend(bench, QStringLiteral("Typed at the key board: 73 de RK3ABC"));
        QVERIFY2(bench.Boxes.Texts.isEmpty(), what.c_str());
        const TProtocol& sent = bench.Tx().TxMessage;
        QCOMPARE(int(sent.KeyMode), keyMode);

        ReceiveChain chain(bench.Addressing().CarrierHz);
        FrameReceiver rx;
        VectorBitmap vector;
        carrier_channel::ReceiveSamples(bench.Alsa.PlayedSamples(), protocol, chain, rx, vector);
        const TRxFrame frame = DecodeFrame(rx.RxSymbols, bench.Receiver(protocol));
        CompareFrame(frame, sent);
        if (QTest::currentTestFailed()) QFAIL(what.c_str());
        if (keyMode < 5)
          QCOMPARE(frame.RxBody, std::string("Typed at the key board: 73 de RK3ABC"));
      }
    }
  }

  // The device is given the silent head, every synthesized block of the
  // Morse stream and the silent tail up to the reset that closes it.
  void morsePlaysItsStream() {
    TransmitBench bench(PlayToFile);
    UseProtocol(bench, ProtocolMorse);
    TypeAndSend(bench, QStringLiteral("cq de rk3abc"));
    ByteArray morse;
    BuildMorseStream("cq de rk3abc", morse);
    QVERIFY(bench.Tx().TxKeying == morse);

    const std::vector<std::int16_t> played = bench.Alsa.PlayedSamples();
    const std::vector<std::int16_t> expected =
        carrier_channel::PlayTransmission(morse, carrier_channel::TxSettingsFor(ProtocolMorse))
            .Samples;
    QVERIFY(played.size() % TxBlockSamples == 0);
    QVERIFY(played.size() <= expected.size());
    QVERIFY(played.size() + 2 * TxBlockSamples >= expected.size());
    QVERIFY(std::equal(played.begin(), played.end(), expected.begin()));
  }
};

QTEST_MAIN(TransmitAlsaTest)
#include "TransmitAlsaTest.moc"
