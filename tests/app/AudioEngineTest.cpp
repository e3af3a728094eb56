// The audio engine on real ALSA devices without a sound card (the file
// plugin plays into and records from raw files) and on scripted devices
// that get lost or never finish: what it plays is what the synthesis makes
// of the keying stream, what it records is what the demodulator makes of
// the samples, and the transmitter is released by the output's close
// alone, however the close comes.

#include <QTest>

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/MainFormControls.h"
#include "app/ModemDisplays.h"
#include "app/Transmitter.h"
#include "devices/TWaveIn.h"
#include "devices/TWaveOut.h"
#include "dsp/FftTransform.h"
#include "settings/TPttKeyer.h"
#include "shared/SharedState.h"
#include "tests/coding/CarrierChannel.h"
#include "tests/devices/HangingPcm.h"
#include "tests/devices/ScriptedPcm.h"
#include "tests/devices/StalledPcm.h"
#include "tests/support/MemoryLptPort.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/RunUntil.h"
#include "widgets/FontColor.h"
#include "widgets/TLedDisplay.h"

using carrier_channel::KeyingStream;
using carrier_channel::PlayTransmission;

namespace {

const QColor Lime(0, 255, 0);
const QColor Grey(128, 128, 128);

}  // namespace

class AudioEngineTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<OffscreenModem> modem;
  AlsaTestConfig* alsa = nullptr;
  TSharedState* shared = nullptr;
  TMainModemForm* form = nullptr;
  AudioEngine* engine = nullptr;
  QLabel* labelTX = nullptr;
  QPushButton* btnRX = nullptr;

  // A window whose default sound device is DefaultPcm (ALSA configuration).
  void Start(const char* name, const std::string& defaultPcm = "type null") {
    modem = std::make_unique<OffscreenModem>(name, ModemSetup{.AlsaDefault = defaultPcm});
    alsa = &modem->Alsa;
    shared = &modem->Shared;
    form = &modem->Form();
    engine = &form->Engine();
    labelTX = form->Controls().Transmit.LabelTX;
    btnRX = form->Controls().Audio.BtnRX;
    QVERIFY(modem->Exposed);
    // Keyed through LPT1 in memory, so that the "TX" label follows the
    // keying whatever serial ports the machine has.
    TPttKeyer& keyer = form->Keyer();
    keyer.LptPort = ConnectMemoryLpt(std::make_shared<MemoryLptRegisters>());
    keyer.LptPresent = true;
    keyer.LptPortId = LptPort1;
    shared->Options.PTTControlName = "LPT";
  }

  // Samples of the input buffers that reached the displays and the
  // detector since CountProcessed: the level meter's phase turns with
  // every processed buffer. (The receiver's own sample count cannot tell:
  // its limits and the input's close reset it.)
  std::int64_t processedSamples = 0;
  void CountProcessed() {
    processedSamples = 0;
    connect(engine->WaveIn.get(), &TWaveDevice::Done, engine,
            [this, phase = form->Displays().Spectrum.PeakPhase]() mutable {
              if (form->Displays().Spectrum.PeakPhase == phase) return;
              phase = !phase;
              processedSamples += static_cast<std::int64_t>(engine->RxSamplesRecorded);
            });
  }

  // Sets the protocol as the protocol menu does.
  void UseProtocol(std::uint8_t protocol, std::int32_t carrierHz, std::int32_t binLow,
                   std::int32_t binHigh) {
    AddressingControls& a = form->Addressing();
    a.Protocol = protocol;
    a.CarrierHz = carrierHz;
    a.TxBinLow = binLow;
    a.TxBinHigh = binHigh;
    engine->CreateDspChain();
  }

  TxSettings Settings() const {
    const AddressingControls& a = form->Addressing();
    return {a.Protocol, a.CarrierHz, a.TxBinLow, a.TxBinHigh,
            form->Controls().Addressing.mnuMorse->isChecked()};
  }

  // Keys the transmitter and starts playing Stream, as the transmit path
  // does; Held becomes false if PTT is ever seen released while the output
  // is still open (at an open or a completion notification; the completion
  // that ends a transmission releases it just before the output's stop).
  void Transmit(const ByteArray& stream, bool& held) {
    form->Transmit().TxKeying = stream;
    form->Controls().Transmit.ProgressBar->setRange(0, static_cast<int>(stream.size()));
    form->Transmit().SetPTT(true);
    QVERIFY(!labelTX->isHidden());
    held = true;
    const auto check = [this, &held] {
      held = held && (!labelTX->isHidden() || !engine->WaveOut->IsOpen());
    };
    connect(engine->WaveOut.get(), &TWaveDevice::Opened, engine, check);
    connect(engine->WaveOut.get(), &TWaveDevice::Done, engine, check);
    engine->OpenWaveOut(stream, Settings());
  }

  void ExpectIdleOutput() {
    QVERIFY(!engine->TxActive);
    QVERIFY(!engine->TxStopRequested);
    QVERIFY(!engine->WaveOut->IsOpen());
    QVERIFY(labelTX->isHidden());  // PTT released
    QVERIFY(!engine->Synthesis.TxGenerator);
  }

 private slots:
  void initTestCase() { FftInitTables(); }

  void cleanup() { modem.reset(); }

  // Frames and Morse end by themselves: the file holds the silent head,
  // every block and the silent tail up to the reset that closes the device
  // (the last one or two tail buffers may still be queued then). The test
  // tone is stopped from outside and is a prefix of its synthesis.
  void playsWhatTheSynthesisMakes() {
    const struct {
      const char* what;
      std::uint8_t protocol;
      std::int32_t carrierHz, binLow, binHigh;
      ByteArray stream;
    } cases[] = {
        {"frame", ProtocolV20, 1800, 80, 226, KeyingStream("FEDCBA9876543210#", ProtocolV20)},
        {"Morse", ProtocolMorse, 1000, 78, 92,
         [] {
           ByteArray keys(3000, 1);
           keys.resize(5000, 0);
           keys.resize(6500, 1);
           return keys;
         }()},
        {"test tone", ProtocolTestTone, 1800, 80, 226, {}},
    };
    for (const auto& c : cases) {
      Start("engine-play", "type plug slave.pcm \"orme_play\"");
      ModalBoxes boxes;
      UseProtocol(c.protocol, c.carrierHz, c.binLow, c.binHigh);
      bool held = false;
      int completions = 0, barMost = 0;
      QProgressBar* bar = form->Controls().Transmit.ProgressBar;
      connect(engine->WaveOut.get(), &TWaveDevice::Done, engine, [&] {
        ++completions;
        barMost = std::max(barMost, bar->value());
      });
      Transmit(c.stream, held);
      if (c.protocol == ProtocolTestTone) {
        QVERIFY(RunUntil([&] { return completions >= 12; }));
        QVERIFY(engine->TxActive);  // the tone goes on
        engine->StopTransmission();
      }
      QVERIFY2(RunUntil([&] { return !engine->TxActive; }), c.what);
      QVERIFY2(held, c.what);
      ExpectIdleOutput();
      QVERIFY2(boxes.Texts.empty(), c.what);
      QCOMPARE(barMost, static_cast<int>(c.stream.size()));  // stays 0 for the test tone

      const std::vector<std::int16_t> played = alsa->PlayedSamples();
      // The test tone's synthesis goes on as long as the engine's did.
      const int written = static_cast<int>(played.size() / TxBlockSamples);
      const std::vector<std::int16_t> expected =
          PlayTransmission(c.stream, Settings(), 0, written).Samples;
      QVERIFY2(played.size() % TxBlockSamples == 0, c.what);
      QVERIFY2(played.size() <= expected.size(), c.what);
      if (c.protocol == ProtocolTestTone) {
        QVERIFY2(played.size() >= (TxSilentBuffers + 8) * TxBlockSamples, c.what);
      } else {
        QVERIFY2(played.size() + 2 * TxBlockSamples >= expected.size(), c.what);
      }
      for (std::size_t n = 0; n < played.size(); ++n)
        QVERIFY2(played[n] == expected[n],
                 qPrintable(QStringLiteral("%1: sample %2").arg(QString::fromUtf8(c.what)).arg(n)));
      cleanup();
    }
  }

  // A raw file recorded through the file plugin gives the symbols that the
  // demodulator gives for the same samples in memory; every recorded block
  // is processed once.
  void recordsWhatTheDemodulatorMakes() {
    Start("engine-capture", "type plug slave.pcm \"orme_capture\"");
    // The played blocks of a frame stream, without the silent head and tail.
    const std::vector<std::int16_t> all =
        PlayTransmission(KeyingStream("FEDCBA9876543210#FEDCBA9876543210#", ProtocolV20),
                         carrier_channel::TxSettingsFor(ProtocolV20))
            .Samples;
    const std::vector<std::int16_t> fed(all.begin() + TxSilentBuffers * TxBlockSamples,
                                        all.end() - TxSilentBuffers * TxBlockSamples);
    const std::size_t blocks = fed.size() / TxBlockSamples;
    {
      std::ofstream file(alsa->Fed(), std::ios::binary);
      file.write(reinterpret_cast<const char*>(fed.data()),
                 static_cast<std::streamsize>(fed.size() * sizeof(std::int16_t)));
    }
    std::size_t done = 0;
    std::string symbols;
    std::int64_t samples = 0;
    connect(engine->WaveIn.get(), &TWaveDevice::Done, engine, [&] {
      if (++done != blocks) return;
      symbols = engine->Receiver().State().RxSymbols;
      samples = engine->Receiver().State().RxSampleCount;
    });
    ModalBoxes boxes;
    QTest::mouseClick(btnRX, Qt::LeftButton);
    QVERIFY(RunUntil([&] { return done >= blocks; }));
    QTest::mouseClick(btnRX, Qt::LeftButton);
    QVERIFY(!engine->RxActive);
    QVERIFY(boxes.Texts.empty());

    ReceiveChain chain(1800);
    FrameReceiver rx;
    VectorBitmap vector;
    for (std::size_t b = 0; b < blocks; ++b)
      rx.DemodulateBlock(fed.data() + b * TxBlockSamples, TxBlockSamples, ProtocolV20, chain, false,
                         vector);
    QCOMPARE(samples, static_cast<std::int64_t>(fed.size()));
    QCOMPARE(symbols, rx.RxSymbols);
    QVERIFY2(symbols.find("EDCBA9876543210#FEDCBA9876543210") != std::string::npos,
             symbols.c_str());
  }

  // The RX button opens and closes the input and shows it; a failed open
  // says why and leaves the engine ready; a second click while on opens
  // nothing; buffers handed back while stopping are not processed.
  void rxButtonStartsAndStopsTheInput() {
    Start("engine-rx");
    ModalBoxes boxes;
    engine->WaveInDevice = 99;
    QTest::mouseClick(btnRX, Qt::LeftButton);
    QCOMPARE(boxes.Texts.size(), 1);
    QCOMPARE(boxes.Titles[0], QStringLiteral("Warning"));
    QCOMPARE(boxes.Texts[0], QStringLiteral("Can`t open audio device !\ndevice ID out of range\n"
                                            "device 99: the device list has no such device"));
    QVERIFY(!engine->RxActive);
    QVERIFY(!engine->WaveIn->IsOpen());
    QCOMPARE(FontColor(form->Controls().Audio.LabelRX), Lime);  // the button is down
    QTest::mouseClick(btnRX, Qt::LeftButton);
    QCOMPARE(FontColor(form->Controls().Audio.LabelRX), Grey);

    engine->WaveInDevice = 0;
    CountProcessed();
    QTest::mouseClick(btnRX, Qt::LeftButton);
    QVERIFY(RunUntil([&] { return processedSamples >= 8 * 2048; }));
    QVERIFY(engine->RxActive);
    QVERIFY(engine->WaveIn2->IsOpen());
    engine->BtnRXClick();  // the input is on already
    QVERIFY(engine->RxActive);
    form->Controls().Displays.LedDisplay->SetPosition(50);
    QTest::mouseClick(btnRX, Qt::LeftButton);
    QVERIFY(!engine->RxActive);
    QVERIFY(!engine->RxStopping);
    QCOMPARE(engine->WimCloseCount, 0);
    QVERIFY(!engine->WaveIn->IsOpen());
    QVERIFY(!engine->WaveIn2->IsOpen());
    QCOMPARE(FontColor(form->Controls().Audio.LabelRX), Grey);
    QCOMPARE(form->Controls().Displays.LedDisplay->Position(), 0);
    const std::int64_t processed = processedSamples;
    QCOMPARE(processed % 2048, 0);
    QTest::qWait(50);
    QCOMPARE(processedSamples, processed);
    QCOMPARE(boxes.Texts.size(), 1);
  }

  // A second handle that cannot be opened (here: already open elsewhere)
  // does not keep the receiver from running, nor from stopping.
  void aSecondHandleThatFailsDoesNotStopTheReceiver() {
    Start("engine-second");
    ModalBoxes boxes;
    QCOMPARE(engine->WaveIn2->OpenPcm("null"), 0u);
    QCoreApplication::removePostedEvents(engine->WaveIn2.get());  // not the engine's
    CountProcessed();
    QTest::mouseClick(btnRX, Qt::LeftButton);
    QVERIFY(RunUntil([&] { return processedSamples >= 8 * 2048; }));
    QVERIFY(engine->RxActive);
    QTest::mouseClick(btnRX, Qt::LeftButton);
    QVERIFY(!engine->RxActive);
    QVERIFY(!engine->RxStopping);
    QVERIFY(boxes.Texts.empty());
    QVERIFY(engine->WaveIn2->IsOpen());  // left to its opener
    QCOMPARE(engine->WaveIn2->Close(), 0u);
    QCoreApplication::removePostedEvents(engine->WaveIn2.get());
  }

  // An input device lost while recording: the samples it got into its
  // last buffer are processed, none after; the input stops as at its
  // close, and the operator is told once. The button is still down, and
  // the next start reports the missing device.
  void aLostInputStopsTheReceiverOnce() {
    Start("engine-input-lost");
    TScriptedPcm script;
    script.HealthyFrames = 2 * 2048 + 1000;
    engine->UseSoundDriver(script.Driver());
    CountProcessed();
    ModalBoxes boxes;
    QTest::mouseClick(btnRX, Qt::LeftButton);
    QVERIFY(RunUntil([&] { return !boxes.Texts.empty(); }));
    QVERIFY(!engine->RxActive);
    QVERIFY(!engine->RxStopping);
    QVERIFY(!engine->WaveIn->IsOpen());
    QCOMPARE(processedSamples, std::int64_t{2 * 2048 + 1000});
    QCOMPARE(FontColor(form->Controls().Audio.LabelRX), Grey);
    QTest::qWait(50);
    QCOMPARE(boxes.Texts.size(), 1);
    QCOMPARE(boxes.Titles[0], QStringLiteral("Warning"));
    QCOMPARE(boxes.Texts[0], QStringLiteral("Audio input device lost !\nunspecified error"));

    QTest::mouseClick(btnRX, Qt::LeftButton);  // up
    QTest::mouseClick(btnRX, Qt::LeftButton);  // down again
    QCOMPARE(boxes.Texts.size(), 2);
    QCOMPARE(boxes.Texts[1], QStringLiteral("Can`t open audio device !\ndevice ID out of range\n"
                                            "default: device ID out of range"));
  }

  // An output device lost during a frame, or one that never finishes a
  // buffer (with a stop request, which waits no longer than the bound, or
  // without, when the device has been silent as long): PTT is held until
  // the output is closed and released by the close, and the operator is
  // told once, with no failed writes. An output that cannot be opened is
  // back to idle at once.
  void aFailingOutputReleasesTheTransmitterOnce() {
    TScriptedPcm lost;
    lost.HealthyFrames = 6 * 2048;
    const QString silent =
        QStringLiteral("Audio output device does not answer !\nThe transmission was ended.");
    const struct {
      const char* what;
      TPcmDriver driver;
      bool stop;
      QString text;
    } cases[] = {
        {"lost", lost.Driver(), false,
         QStringLiteral("Audio output device lost !\nunspecified error")},
        {"silent, stopped", StalledPcmDriver(), true, silent},
        {"silent", StalledPcmDriver(), false, silent},
    };
    for (const auto& c : cases) {
      Start("engine-output-fails");
      engine->UseSoundDriver(c.driver);
      engine->StopWaitMs = 300;
      ModalBoxes boxes;
      bool held = false;
      Transmit(ByteArray(20 * 2048, 1), held);
      if (c.stop) {
        engine->StopTransmission();
      } else {
        QVERIFY2(RunUntil([&] { return !engine->TxActive; }), c.what);
      }
      QVERIFY2(held, c.what);
      ExpectIdleOutput();
      for (const TWaveHeader& header : engine->WaveOutHeaders) QVERIFY2(!header.InQueue, c.what);
      QTest::qWait(50);
      QCOMPARE(boxes.Texts.size(), 1);
      QCOMPARE(boxes.Titles[0], QStringLiteral("Error"));
      QCOMPARE(boxes.Texts[0], c.text);
      cleanup();
    }

    Start("engine-output-missing");
    ModalBoxes boxes;
    engine->WaveOutDevice = 99;
    bool held = false;
    Transmit(ByteArray(2048, 1), held);
    ExpectIdleOutput();
    QCOMPARE(boxes.Texts.size(), 1);
    QCOMPARE(boxes.Titles[0], QStringLiteral("Error"));
    QCOMPARE(boxes.Texts[0],
             QStringLiteral("WaveOutOpen.\ndevice 99: the device list has no such device"));
  }

  // A device that ALSA cannot open: the box keeps its first line and names
  // the device and the system's reason below it. The input's file goes
  // after the start has listed the device; the output's device never was.
  void aDeviceThatCannotOpenIsNamedWithTheReason() {
    QTemporaryDir folder;
    const std::string fed = (folder.path() + QStringLiteral("/fed.raw")).toStdString();
    const struct {
      const char* what;
      std::string pcm;
      bool output;
      QString title, text;
    } cases[] = {
        {"input", "type file slave.pcm \"null\" file \"/dev/null\" infile \"" + fed + "\"", false,
         QStringLiteral("Warning"),
         QStringLiteral("Can`t open audio device !\ndevice ID out of range\n"
                        "default: No such file or directory")},
        {"output", "type plug slave.pcm \"orme_nowhere\"", true, QStringLiteral("Error"),
         QStringLiteral("WaveOutOpen.\ndefault: No such file or directory")},
    };
    for (const auto& c : cases) {
      std::ofstream(fed, std::ios::binary);
      Start("engine-device-refuses", c.pcm);
      std::filesystem::remove(fed);
      ModalBoxes boxes;
      if (c.output) {
        bool held = false;
        Transmit(ByteArray(2048, 1), held);
        ExpectIdleOutput();
      } else {
        QVERIFY2(btnRX->isEnabled(), c.what);  // listed as usable
        QTest::mouseClick(btnRX, Qt::LeftButton);
        QVERIFY2(!engine->RxActive, c.what);
      }
      QCOMPARE(boxes.Titles, QStringList{c.title});
      QCOMPARE(boxes.Texts, QStringList{c.text});
      cleanup();
    }
  }

  // A sound server that freezes in mid-transmission: the output, silent
  // too long, is forced closed, and its close hangs as well. A stop asked
  // while the forced close waits ("PTT" pressed) ends within the
  // stop-waits' bound, long before the device comes back, and the
  // operator is told once.
  void aStopInsideAForcedCloseEndsWithinItsBound() {
    Start("engine-forced-close-nested");
    const auto gate = std::make_shared<TStopGate>(3000);
    engine->UseSoundDriver(HangingPcmDriver(gate, false, 6 * 2048));
    engine->StopWaitMs = 300;
    ModalBoxes boxes;
    bool pressed = false;
    bool stillFrozen = false;
    QTimer presser;
    connect(&presser, &QTimer::timeout, [&] {
      // The forced close has let go of the device and waits for its notice.
      if (pressed || !engine->TxActive || engine->WaveOut->IsOpen()) return;
      pressed = true;
      QTest::mousePress(form->Controls().Transmit.btnPTT, Qt::LeftButton);
      stillFrozen = gate->Holding();
    });
    presser.start(5);
    bool held = false;
    Transmit(ByteArray(200 * 2048, 1), held);
    QVERIFY(RunUntil([&] { return pressed && !engine->TxActive; }));
    QVERIFY(stillFrozen);
    QVERIFY(held);
    ExpectIdleOutput();
    QTest::mouseRelease(form->Controls().Transmit.btnPTT, Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(boxes.Texts, QStringList{QStringLiteral(
                              "Audio output device does not answer !\nThe transmission was ended.")});
    gate->Open();
    QVERIFY(gate->WaitAllDestroyed(5000));
  }

  // A write that fails as the transmission starts, and the output forced
  // closed while its box waits (the device silent meanwhile): the
  // remaining buffers are not written to the closed device, so that one
  // box tells of the write and one of the device.
  void aForcedCloseInAWriteBoxShowsNoMoreWriteBoxes() {
    Start("engine-write-box");
    engine->UseSoundDriver(StalledPcmDriver());
    engine->StopWaitMs = 300;
    engine->WaveOutHeaders[0].InQueue = true;  // the device refuses the first buffer
    QStringList texts;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible() || engine->WaveOut->IsOpen()) return;
      texts << box->text();
      box->done(0);
    });
    answerer.start(10);
    bool held = false;
    Transmit(ByteArray(20 * 2048, 1), held);
    QVERIFY(RunUntil([&] { return !engine->TxActive; }));
    QTest::qWait(100);
    engine->WaveOutHeaders[0].InQueue = false;
    ExpectIdleOutput();
    // The write's box may be answered before or after the device's comes.
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("Audio output device does not answer !\n"
                                                "The transmission was ended."),
                                 QStringLiteral("WaveOutWrite")}));
  }

  // A frame's end on a device that says how far behind what it was given
  // it plays: the transmitter is released only once the last signal sample
  // has been heard, the tail drawn out by as many silent buffers as that
  // takes and a buffer more; on a card as early as ever, and on a device
  // whose delay never falls within the tail's bound.
  void theReleaseWaitsUntilTheSignalIsPlayed() {
    constexpr std::size_t block = TxBlockSamples, blocks = 40;
    constexpr std::size_t signalEnd = (TxSilentBuffers + blocks) * block;
    const struct {
      const char* what;
      std::function<long(std::size_t Written)> delay;
      int extra;  // silent buffers beyond the four
    } cases[] = {
        {"card", {}, 0},
        {"server 300 ms behind",
         [](std::size_t w) { return static_cast<long>(std::min<std::size_t>(w, 14400)); }, 7},
        {"server that plays nothing", [](std::size_t w) { return static_cast<long>(w); },
         TxTailMostBuffers},
    };
    for (const auto& c : cases) {
      Start("engine-tail");
      TScriptedPcm device;
      device.DelayOf = c.delay;
      engine->UseSoundDriver(device.Driver());
      std::size_t heard = 0;
      int tail = 0;
      const auto release = engine->Links.ReleaseTransmitter;
      engine->Links.ReleaseTransmitter = [&] {
        heard = device.Heard(device.Moved());
        tail = engine->Synthesis.TxTailCount;
        release();
      };
      ModalBoxes boxes;
      bool held = false;
      Transmit(ByteArray(blocks * block, 1), held);
      QVERIFY2(RunUntil([&] { return !engine->TxActive; }), c.what);
      QVERIFY2(held, c.what);
      ExpectIdleOutput();
      QVERIFY2(boxes.Texts.empty(), c.what);
      QCOMPARE(device.SoundEnd(), signalEnd);
      if (c.extra < TxTailMostBuffers) QVERIFY2(heard >= signalEnd, c.what);
      // The completion that asked for the stop, and the one that closes.
      QCOMPARE(tail, TxSilentBuffers + c.extra + 1);
      cleanup();
    }
  }

  // A device whose stop does not return (a sound server stopped in
  // mid-stream), stopped by the operator: the transmitter is never keyed
  // while the stop hangs, the window goes on handling events meanwhile,
  // the side is idle within the stop-waits' bound (the stop still
  // hanging) and the operator is told once. The device, given up, is freed
  // once its stop returns, even when the window has gone by then, and the
  // side starts again on a new opening.
  void aDeviceWhoseStopHangsIsGivenUp() {
    const QString silentOutput =
        QStringLiteral("Audio output device does not answer !\nThe transmission was ended.");
    const struct {
      const char* what;
      bool output;
      bool closeWindow;
      QString text;
    } cases[] = {
        {"output", true, false, silentOutput},
        {"output, window closed", true, true, silentOutput},
        {"input", false, false, QStringLiteral("Audio input device does not answer !")},
    };
    for (const auto& c : cases) {
      Start("engine-stop-hangs");
      const auto gate = std::make_shared<TStopGate>();
      engine->UseSoundDriver(HangingPcmDriver(gate));
      engine->StopWaitMs = 300;
      ModalBoxes boxes;
      int ticksWhileHanging = 0;
      bool keyedWhileHanging = false;
      QTimer ticker;
      connect(&ticker, &QTimer::timeout, [&] {
        if (!gate->Holding()) return;
        ++ticksWhileHanging;
        keyedWhileHanging = keyedWhileHanging || !labelTX->isHidden();
      });
      ticker.start(5);
      int completions = 0;
      bool held = false;
      if (c.output) {
        connect(engine->WaveOut.get(), &TWaveDevice::Done, engine, [&] { ++completions; });
        Transmit(ByteArray(200 * 2048, 1), held);
        QVERIFY2(RunUntil([&] { return completions >= 3; }), c.what);
        QTest::mousePress(form->Controls().Transmit.btnPTT, Qt::LeftButton);
        QVERIFY2(held, c.what);
        ExpectIdleOutput();
      } else {
        CountProcessed();
        QTest::mouseClick(btnRX, Qt::LeftButton);
        QVERIFY2(RunUntil([&] { return processedSamples >= 3 * 2048; }), c.what);
        QTest::mouseClick(btnRX, Qt::LeftButton);
        QVERIFY2(!engine->RxActive && !engine->RxStopping, c.what);
        QVERIFY2(!engine->WaveIn->IsOpen() && !engine->WaveIn2->IsOpen(), c.what);
        QCOMPARE(FontColor(form->Controls().Audio.LabelRX), Grey);
      }
      QVERIFY2(gate->Holding(), c.what);  // the stop was not waited for
      QVERIFY2(ticksWhileHanging > 0, c.what);
      QVERIFY2(!keyedWhileHanging, c.what);
      QTest::qWait(50);
      QCOMPARE(boxes.Texts.size(), 1);
      QCOMPARE(boxes.Texts[0], c.text);

      if (c.closeWindow) cleanup();
      gate->Open();
      QVERIFY2(gate->WaitAllDestroyed(5000), c.what);
      if (c.closeWindow) continue;
      if (c.output) {
        Transmit(ByteArray(2048, 1), held);
        QVERIFY2(RunUntil([&] { return engine->WaveOut->IsOpen(); }), c.what);
        engine->StopTransmission();
        ExpectIdleOutput();
      } else {
        QTest::mouseClick(btnRX, Qt::LeftButton);
        QVERIFY2(RunUntil([&] { return engine->RxActive; }), c.what);
        QTest::mouseClick(btnRX, Qt::LeftButton);
        QVERIFY2(!engine->RxActive, c.what);
      }
      QCOMPARE(boxes.Texts.size(), 1);
      cleanup();
    }
  }

  // A beacon left running on an output that cannot be opened tries again
  // at every interval while the first box waits for the operator: the box
  // is shown once, not once more on top of it at every try.
  void aBeaconOnAMissingOutputShowsOneBox() {
    Start("engine-beacon-missing");
    engine->WaveOutDevice = 99;
    shared->BeaconDelaySeconds = 0;
    TransmitWidgets& t = form->Controls().Transmit;
    form->Controls().Editing.MemoSMS->setPlainText(QStringLiteral("beacon"));
    int boxesShown = -1;
    QTimer::singleShot(2500, [&] {
      const auto shownBoxes = [] {
        QList<QMessageBox*> shown;
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* box = qobject_cast<QMessageBox*>(top);
              box && box->isVisible() && box->text().startsWith(QStringLiteral("WaveOutOpen.\n")))
            shown << box;
        return shown;
      };
      boxesShown = static_cast<int>(shownBoxes().size());
      t.BtnBeacon->click();  // beacon off
      for (QMessageBox* box : shownBoxes()) box->done(0);
    });
    t.BtnBeacon->click();
    QTRY_VERIFY(boxesShown >= 0);
    QCOMPARE(boxesShown, 1);
    QVERIFY(!t.BtnBeacon->isChecked());
    ExpectIdleOutput();
  }
};

QTEST_MAIN(AudioEngineTest)
#include "AudioEngineTest.moc"
