// The audio engine, the frame decoder and the transmitter each built on its
// own, as its constructor asks: its controls on a bare QMainWindow, no
// TMainModemForm, no other room; what it asks of the others answered by
// the test's lambdas, which record what it tells them. The engine records
// from and plays into ALSA's `null` device and calls its per-buffer and
// output links; the decoder is fed a frame through a receiver and
// announces it; the transmitter's "TX" click keys, asks for the frame and
// opens the output, and sends an answer the decoder has pending.

#include <QTest>

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/MessageLog.h"
#include "app/Transmitter.h"
#include "coding/BuildTxStream.h"
#include "coding/TReceiver.h"
#include "coding/VectorBitmap.h"
#include "dsp/FftTransform.h"
#include "dsp/FillBlackmanWindow.h"
#include "settings/TPttKeyer.h"
#include "shared/SharedState.h"
#include "tests/coding/CarrierChannel.h"
#include "tests/coding/FrameFixture.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/MemoryLptPort.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/RunUntil.h"

namespace {

const TxSettings V20{ProtocolV20, 1800, 80, 226, false};

// The controls of every room on a bare window that outlives the room, as
// the main window outlives its rooms; shown offscreen, so that the clicks
// land.
struct BareWindow {
  QMainWindow Window;
  MainFormControls Controls{Window};
  TSharedState Shared;

  BareWindow() {
    Window.resize(800, 600);
    Window.show();
  }
};

// The engine on the null device of a configuration named Name, its receive
// chain built; its links do nothing until a test puts its own in. Boxes
// are answered and recorded.
struct AloneEngine {
  explicit AloneEngine(const std::string& Name) : Alsa(Name) {
    Engine.Links = {
        .ProtocolInForce = [] { return V20; },
        .ShowVectorWhile = [](bool) {},
        .InputOpened = [] {},
        .InputClosed = [] {},
        .InputSamples = [](std::span<const std::int16_t>, bool) {},
        .PaintVector = [] {},
        .BufferDone = [] {},
        .ResetReceiver = [] {},
        .DetectFrame = [] {},
        .CheckReceiverLimits = [] {},
        .ReleaseTransmitter = [] {},
        .OutputClosed = [] {},
        .OutputIdle = [] {},
        .OfferTx = [] {},
        .Played = [](std::int64_t) {},
    };
    Engine.CreateDspChain();
  }

  AlsaTestConfig Alsa;
  ModalBoxes Boxes;
  BareWindow Bare;
  VectorBitmap Vector;
  AudioEngine Engine{Bare.Window, Bare.Controls.Audio, Bare.Shared, Vector};
};

}  // namespace

class AudioRoomsAloneTest : public QObject {
  Q_OBJECT

 private slots:
  // The tables and the band limiter's window, as the window's creation
  // makes them.
  void initTestCase() {
    FftInitTables();
    FillBlackmanWindow(4096);
  }

  // "RX" opens the input on the null device: every recorded block goes to
  // the displays with "RX" down and then to the detector, every returned
  // buffer to the limits; "RX" up closes the input and says so.
  void engineRecordsThroughItsLinks() {
    AloneEngine alone("engine-alone");
    AudioEngine& engine = alone.Engine;
    std::vector<std::string> calls;
    std::vector<std::size_t> blocks;
    int detected = 0, limits = 0;
    engine.Links.InputOpened = [&] { calls.push_back("opened"); };
    engine.Links.InputClosed = [&] { calls.push_back("closed"); };
    engine.Links.InputSamples = [&](std::span<const std::int16_t> Block, bool RxDown) {
      QVERIFY(RxDown);
      blocks.push_back(Block.size());
    };
    engine.Links.DetectFrame = [&] { ++detected; };
    engine.Links.CheckReceiverLimits = [&] { ++limits; };

    QPushButton* rx = alone.Bare.Controls.Audio.BtnRX;
    QTest::mouseClick(rx, Qt::LeftButton);
    QVERIFY(RunUntil([&] { return detected >= 3; }));
    QVERIFY(engine.RxActive);
    QTest::mouseClick(rx, Qt::LeftButton);
    QVERIFY(!engine.RxActive);
    // Each of the input's two handles tells of its opening; the input's
    // close is told once both have closed.
    QCOMPARE(calls, (std::vector<std::string>{"opened", "opened", "closed"}));
    QCOMPARE(blocks.size(), std::size_t(detected));
    for (const std::size_t samples : blocks) QCOMPARE(samples, AudioEngine::BufferSamples);
    QVERIFY(limits >= detected);
    QVERIFY(alone.Boxes.Texts.isEmpty());
  }

  // A transmission plays to its end on the null device: the progress
  // reaches the stream's end, and the transmitter is released before its
  // two steps of the output's close.
  void engineTellsTheTransmitterAroundTheOutput() {
    AloneEngine alone("engine-alone-play");
    AudioEngine& engine = alone.Engine;
    std::vector<std::string> calls;
    std::int64_t played = 0;
    engine.Links.ReleaseTransmitter = [&] { calls.push_back("release"); };
    engine.Links.OutputClosed = [&] { calls.push_back("closed"); };
    engine.Links.OutputIdle = [&] {
      calls.push_back(engine.TxActive ? "idle while active" : "idle");
    };
    engine.Links.Played = [&](std::int64_t Samples) { played = std::max(played, Samples); };

    const ByteArray stream = carrier_channel::KeyingStream("FEDCBA9876543210#", ProtocolV20);
    QVERIFY(engine.OpenWaveOut(stream, V20));
    QVERIFY(engine.TxActive);
    QVERIFY(RunUntil([&] { return !engine.TxActive; }));
    QCOMPARE(calls, (std::vector<std::string>{"release", "closed", "idle"}));
    QVERIFY(played >= static_cast<std::int64_t>(stream.size()));  // whole blocks
    QVERIFY(alone.Boxes.Texts.isEmpty());
  }

  // A text addressed to this station, fed through the receiver block by
  // block, is announced through Received once, counted, and answered: the
  // transmission stopped first, then the answer sent with the frame's kind
  // and sender, which the decoder hands over as the pending answer.
  void decoderAnnouncesAndAnswersAFrame() {
    BareWindow bare;
    TReceiver receiver([] { return frame_fixture::UtcNow; });
    receiver.Rebuild(carrier_channel::CarrierHzOf(ProtocolV20));
    FrameDecoder decoder(bare.Window, bare.Controls.Decoder, bare.Shared, receiver);
    std::vector<std::string> received, calls;
    std::optional<TAnswerDue> answered;
    decoder.Links = {
        .Protocol = [] { return ProtocolV20; },
        .FrameSettings = [](std::int64_t) { return frame_fixture::Receiver(ProtocolV20); },
        .Audible = [] { return false; },
        .AutoanswerOn = [] { return true; },
        .TimeRequested = [] { return false; },
        .TimeAnswered = [] {},
        .ShowClockOk = [](bool) {},
        .ShowReception = [](bool) {},
        .OfferTx = [] {},
        .ClearTx = [] {},
        .Received =
            [&](const std::string& Kind, const std::string&, bool, const LogFields& Fields) {
              received.push_back(Kind + " from " + Fields.From + ": " + Fields.Body);
            },
        .LogOffered = [] {},
        .CountsChanged = [] {},
        .InBoxFolder = [] { return std::filesystem::temp_directory_path(); },
        .PaintVector = [] {},
        .ClearVector = [] {},
        .ShowFrameStatus = [](const QString&) {},
        .OutputDevice = [] { return -1; },
        .StopTransmission = [&] { calls.push_back("stop"); },
    };
    decoder.SendAnswer = [&] {
      calls.push_back("answer");
      answered = decoder.PendingAnswer();
    };

    TProtocol message = frame_fixture::TextMessage(ProtocolV20, 3, "Hello, hello!");
    ByteArray stream;
    BuildTxStream(message, stream, frame_fixture::Sender());
    carrier_channel::ChannelOptions options;
    options.LeadInSamples = 1100;
    std::vector<std::int16_t> heard =
        carrier_channel::PlayCarrier(stream, carrier_channel::CarrierHzOf(ProtocolV20), options);
    heard.resize((heard.size() + 4096 + 2047) / 2048 * 2048, 0);  // silence behind it
    VectorBitmap vector;
    for (std::size_t at = 0; at < heard.size(); at += 2048) {
      receiver.Demodulate(std::span<const std::int16_t>(heard).subspan(at, 2048), ProtocolV20,
                          false, vector);
      decoder.DetectFrame();
      decoder.CheckReceiverLimits();
    }

    QCOMPARE(received, std::vector<std::string>{"T from RK3ABC: Hello, hello!"});
    QCOMPARE(decoder.NewSMSCount, 1);
    QCOMPARE(calls, (std::vector<std::string>{"stop", "answer"}));
    QVERIFY(answered.has_value());
    QCOMPARE(answered->Kind, std::string("T"));
    QCOMPARE(answered->From, std::string("RK3ABC"));
  }

  // "TX" keys the transmitter, asks its links for the addressing and the
  // frame, logs the sent entry and opens the output with the frame's
  // stream; once the output has closed, a second click sends the answer
  // the decoder has pending, and forgets it.
  void transmitterClickOpensTheOutput() {
    BareWindow bare;
    TPttKeyer keyer(bare.Shared.Options);
    keyer.LptPort = ConnectMemoryLpt(std::make_shared<MemoryLptRegisters>());
    keyer.LptPresent = true;
    keyer.LptPortId = LptPort1;
    bare.Shared.Options.PTTControlName = "LPT";
    bare.Shared.AnswerText = "QSL, 73!";
    MessageDisplay messages(*bare.Controls.Messages.MemoSMSFrom);
    Transmitter transmitter(bare.Window, bare.Controls.Transmit, keyer, bare.Shared, messages);
    std::vector<ByteArray> opened;
    std::vector<int> protocols;
    std::optional<TAnswerDue> pending;
    std::vector<std::string> calls;
    transmitter.Links = {
        .OpenOutput =
            [&](const ByteArray& Keying, const TxSettings& Protocol) {
              opened.push_back(Keying);
              protocols.push_back(Protocol.Protocol);
              return true;
            },
        .StopTransmission = [] {},
        .TxActive = [] { return false; },
        .TxStopRequested = [] { return false; },
        .PendingAnswer = [&] { return pending; },
        .DropAnswer = [&] { calls.push_back("drop"); },
        .ForgetAnswered =
            [&] {
              calls.push_back("forget");
              pending.reset();
            },
        .ResetReceiver = [] {},
        .Protocol = [] { return ProtocolV20; },
        .ProtocolSettings = [] { return V20; },
        .ChainRebuilding = [] { return false; },
        .ChooseTestTone = [](const QString&) {},
        .ReadProtocolMenu = [] {},
        .EnableProtocolMenu = [](bool) {},
        .AllowProtocolChange = [](bool) {},
        .UpdateTxControls = [] {},
        .TextMode = [] { return true; },
        .FileMode = [] { return false; },
        .TimeRequested = [] { return false; },
        .Addresses =
            [] {
              return TTxAddresses{"RK3ABC", "Group One", "UA9XYZ", 1, 1};
            },
        .TimeSyncOffered = [] { return false; },
        .FrameSettings =
            [](std::function<void(std::string_view)> ShowWarning) {
              TTxFrameSettings settings = frame_fixture::Sender();
              settings.ShowWarning = std::move(ShowWarning);
              settings.ProcessMessages = [] {};
              return settings;
            },
        .TxText = [] { return std::string("Meet at 18:30 UTC."); },
        .TxFilePath = [] { return std::string(); },
        .OfferLog = [] {},
    };
    const TransmitWidgets& w = bare.Controls.Transmit;
    w.BtnTX->setEnabled(true);

    QTest::mouseClick(w.BtnTX, Qt::LeftButton);
    QCOMPARE(opened.size(), std::size_t(1));
    QVERIFY(!opened[0].empty());
    QCOMPARE(transmitter.TxKeying, opened[0]);
    QCOMPARE(protocols, std::vector<int>{ProtocolV20});
    QVERIFY(!w.LabelTX->isHidden());  // keyed
    QCOMPARE(transmitter.TxMessage.Header, std::string("T"));
    QCOMPARE(int(transmitter.TxMessage.KeyMode), 3);
    QCOMPARE(transmitter.TxMessage.For, std::string("UA9XYZ"));
    QVERIFY(bare.Controls.Messages.MemoSMSFrom->toPlainText().contains("Meet at 18:30 UTC."));
    QCOMPARE(calls, std::vector<std::string>{"forget"});
    QVERIFY(!w.BtnTX->isEnabled());

    // The engine's close of the output.
    transmitter.OutputClosed();
    transmitter.OutputIdle();
    QVERIFY(w.LabelTX->isHidden());  // released
    QVERIFY(w.BtnTX->isEnabled());

    pending = TAnswerDue{"T", "RA3XYZ"};
    QTest::mouseClick(w.BtnTX, Qt::LeftButton);
    QCOMPARE(opened.size(), std::size_t(2));
    QCOMPARE(transmitter.TxMessage.Header, std::string("A"));
    QCOMPARE(transmitter.TxMessage.For, std::string("RA3XYZ"));
    QCOMPARE(transmitter.TxMessage.Body, std::string("QSL, 73!"));
    QVERIFY(!pending.has_value());
    QCOMPARE(calls, (std::vector<std::string>{"forget", "forget"}));
    transmitter.OutputClosed();
    transmitter.OutputIdle();
  }
};

QTEST_MAIN(AudioRoomsAloneTest)
#include "AudioRoomsAloneTest.moc"
