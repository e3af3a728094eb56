// The frame detector and the decoder's actions in the running window, frame
// by frame from real carrier samples: texts, files (with the names a hostile
// peer may send), delivery confirmations, time requests and timed answers;
// the counters in the caption, the status panel, the clock indicator, the
// audible signals, the automatic answer after its pause; frames that are
// dropped or fail on the way; and a second frame that starts while the
// first one's signals sound or its answer waits.

#include <QTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/DateTime.h"
#include "app/FrameDecoder.h"
#include "app/InBoxFile.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/SettingsFile.h"
#include "app/TMainModemForm.h"
#include "app/Transmitter.h"
#include "coding/FrameFormat.h"
#include "settings/TPttKeyer.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/coding/FrameFixture.h"
#include "tests/support/MemoryLptPort.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/ReceptionFeed.h"
#include "widgets/Cp1251.h"
#include "widgets/FontColor.h"
#include "widgets/TPaintBox.h"

namespace fs = std::filesystem;
using namespace reception_feed;

namespace {

// The fixture's clock, 2026-12-15 18:28:48 UTC, in ms since 1970.
constexpr std::int64_t NowMs = (4637177 - 2556900) * 864LL * 1000;

const std::vector<int> MessageTones = {2500, 3500, 1500, 2000, 3000};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> FolderNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TProtocol Message(char kind, std::uint8_t keyMode, const std::string& body,
                  std::uint8_t protocol = ProtocolV20) {
  TProtocol m = frame_fixture::TextMessage(protocol, keyMode, body);
  m.Header = std::string(1, kind);
  return m;
}

}  // namespace

class FrameDecoderTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<OffscreenModem> modem;
  TSharedState* shared = nullptr;
  TMainModemForm* form = nullptr;
  FrameDecoder* decoder = nullptr;
  MainFormControls* c = nullptr;
  TSettingsForm* settings = nullptr;

  // What the decoder did through its outlets.
  std::vector<std::vector<int>> beeps;
  int beepMs = 0;            // how long each signal takes, events processed meanwhile
  QElapsedTimer sinceShown;  // since the last line was added to the receive window
  std::vector<std::string> clockStamps;
  bool clockAccepts = true;
  struct Answer {
    std::string Kind, From;
    bool Pending;
    qint64 PauseMs;  // since the message was shown
  };
  std::vector<Answer> answers;

  // The messages the receive window shows: each entry up to its separator.
  std::vector<std::string> LogItems() const {
    std::vector<std::string> entries;
    for (const std::string& item : form->Messages().Log().Items())
      if (item != SeparatorLine) entries.push_back(item);
    return entries;
  }

  void Receive(const TProtocol& m, const TTxFrameSettings& sender = frame_fixture::Sender()) {
    Feed(*form, Transmission(m, sender));
  }

  fs::path InBox() const { return form->Settings().InBoxFolder; }

 private slots:
  void init() {
    modem = std::make_unique<OffscreenModem>(
        "framedecoder", ModemSetup{.Prepare = [](TSharedState& state) {
          state.Clock.SetSource([] { return NowMs; });
          state.NetworkKeys.BuiltInKeyWord1 = frame_fixture::BuiltInKeyWord1;
          state.NetworkKeys.BuiltInKeyWord2 = frame_fixture::BuiltInKeyWord2;
        }});
    shared = &modem->Shared;
    form = &modem->Form();
    c = &form->Controls();
    decoder = &form->Decoder();
    settings = modem->Dialogs().SettingsForm;
    QVERIFY(modem->Exposed);

    // The receiving station of the fixture: UA9XYZ in "Group One".
    c->Addressing.cbCallSign->clear();
    c->Addressing.cbCallSign->addItems({"Unknown", "UA9XYZ"});
    c->Addressing.cbCallSign->setCurrentIndex(1);
    c->Addressing.cbGroup->clear();
    c->Addressing.cbGroup->addItems({"Each and All", "Group One", "Group Two"});
    c->Addressing.cbGroup->setCurrentIndex(1);
    shared->CallSignWords = {NoWord, frame_fixture::PersonalWords[1]};
    shared->GroupWords = {NoWord, frame_fixture::GroupWords[1], frame_fixture::GroupWords[2]};
    settings->EditSyncWord->setText("Sync Word");
    settings->cbAWS->setChecked(true);
    c->Addressing.BtnAutoanswer->setChecked(false);
    form->RebuildCaption();

    beeps.clear();
    beepMs = 0;
    clockStamps.clear();
    clockAccepts = true;
    answers.clear();
    decoder->Beep = [this](std::span<const int> tones) {
      beeps.emplace_back(tones.begin(), tones.end());
      if (beepMs > 0) QTest::qWait(beepMs);
    };
    decoder->SetClock = [this](const std::string& stamp) {
      clockStamps.push_back(stamp);
      return clockAccepts;
    };
    decoder->SendAnswer = [this] {
      answers.push_back({decoder->LastRxKind(), decoder->LastRxFrom(), decoder->AutoAnswerPending(),
                         sinceShown.elapsed()});
    };
    connect(c->Messages.MemoSMSFrom, &QTextEdit::textChanged, this, [this] { sinceShown.start(); });
    Listen(*form, ProtocolV20);
  }

  void cleanup() { modem.reset(); }

  // An all-call text: shown and logged in its entry's layout, counted in
  // the caption, the five tones, no answer (it is not addressed here), and
  // the receiver back to idle with the log's tools enabled.
  void textFrame() {
    Receive(Message('T', 0, "Hello, hello!"));
    const std::string time = TimestampToLocalText(frame_fixture::FrameTime);
    QCOMPARE(LogItems(), std::vector<std::string>{
                             ">>> SMS From: RK3ABC, Group: Group One, For: Every One.\r\n\r\n"
                             "Hello, hello!\r\n\r\n<<< " +
                             time + " >>> All Call."});
    QVERIFY(c->Messages.MemoSMSFrom->toPlainText().contains("Hello, hello!"));
    QCOMPARE(decoder->NewSMSCount, 1);
    QCOMPARE(form->windowTitle(), QStringLiteral("UA9XYZ - Ormel 2.0b    New SMS : 1"));
    QCOMPARE(beeps, std::vector<std::vector<int>>{MessageTones});
    QVERIFY(answers.empty());
    QCOMPARE(decoder->LastRxKind(), std::string("T"));
    QCOMPARE(decoder->LastRxFrom(), std::string("RK3ABC"));
    QCOMPARE(decoder->RxTime, time);
    QCOMPARE(decoder->RxBody, std::string("Hello, hello!"));
    QVERIFY(!decoder->RxDecoding);
    QVERIFY(c->Decoder.imgSync->isHidden());
    QCOMPARE(FontColor(c->Transmit.BtnTX), QColor(255, 0, 0));
    QVERIFY(c->Editing.SbLog->isEnabled());
    QVERIFY(c->Editing.mnuSaveLog->isEnabled());

    settings->cbAWS->setChecked(false);
    Receive(Message('T', 1, "quietly"));
    QCOMPARE(beeps.size(), 1u);
    QCOMPARE(decoder->NewSMSCount, 2);
  }

  // Every protocol and key mode reaches the window.
  void everyProtocolAndKeyMode() {
    int count = 0;
    for (std::uint8_t protocol : {ProtocolV20, ProtocolV21, ProtocolV22}) {
      Listen(*form, protocol);
      for (std::uint8_t mode = 0; mode <= 5; ++mode) {
        const std::string body = "mode " + std::to_string(mode) + " on " + std::to_string(protocol);
        Receive(Message('T', mode, body, protocol));
        QCOMPARE(decoder->NewSMSCount, ++count);
        QCOMPARE(decoder->RxBody, body);
      }
    }
  }

  // Names that a peer chooses: only the last component, in InBox; names
  // that would mean a folder or hold control bytes are made harmless; a
  // second file of a name gets a number and the first one is kept.
  void fileFramesWithHostileNames() {
    const struct {
      std::string received, saved;
    } cases[] = {
        {"report.txt", "report.txt"},
        {"report.txt", "report (1).txt"},
        {"..\\..\\outside.txt", "outside.txt"},
        {"C:\\Windows\\win.ini", "win.ini"},
        {"../../up.bin", "up.bin"},
        {"folder/", "Unnamed"},
        {"..", "Unnamed (1)"},
        {"D:", "Unnamed (2)"},
        {"a\x01"
         "b\x7F.txt",
         "a_b_.txt"},
        {"\xEE\xF2\xF7\xB8\xF2.bin", "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.bin"},
    };
    const std::set<std::string> before = FolderNames(modem->Folder.Path);
    std::set<std::string> saved;
    int n = 0;
    for (const auto& k : cases) {
      std::string body = "file " + std::to_string(n) + std::string("\0\xFF\r\n", 4);
      TProtocol m = Message('F', 4, body);
      m.FileName = k.received;
      Receive(m);
      QCOMPARE(decoder->NewFileCount, ++n);
      QCOMPARE(ReadFile(InBox() / k.saved), body);
      saved.insert(k.saved);
    }
    QCOMPARE(FolderNames(InBox()), saved);  // no temporary file left behind
    QCOMPARE(FolderNames(modem->Folder.Path), before);
    QVERIFY(!fs::exists(modem->Folder.Path.parent_path() / "outside.txt"));
    QVERIFY(!fs::exists(modem->Folder.Path.parent_path() / "up.bin"));
    QCOMPARE(form->windowTitle(), QStringLiteral("UA9XYZ - Ormel 2.0b    New Files : %1").arg(n));
    QVERIFY(LogItems().back().find("\r\n\xEE\xF2\xF7\xB8\xF2.bin\r\n<<< ") != std::string::npos);
  }

  // A received file is written off the GUI thread: while a slow disk holds
  // it, the window goes on handling events (the sound buffers among them),
  // the file is counted once it has landed, and a text that ends meanwhile
  // is shown after it, in the order of arrival.
  void eventsGoOnWhileAFileIsWritten() {
    using Clock = std::chrono::steady_clock;
    std::atomic<Clock::rep> savedFrom{0}, savedTo{0};
    std::atomic<bool> onGuiThread{false};
    decoder->Writer.SaveFile = [&](const fs::path& inBox, const std::string& name,
                                   std::string_view body) {
      onGuiThread = QThread::currentThread() == qApp->thread();
      savedFrom = Clock::now().time_since_epoch().count();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const fs::path written = SaveInBoxFile(inBox, name, body);
      savedTo = Clock::now().time_since_epoch().count();
      return written;
    };
    std::vector<Clock::rep> ticks;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout,
            [&] { ticks.push_back(Clock::now().time_since_epoch().count()); });
    ticker.start(5);
    settings->cbAWS->setChecked(false);  // the signals would process events as well
    TProtocol file = Message('F', 0, std::string(MaxMessageBytes, 'R'));
    file.FileName = "slow.bin";
    Feeder feeder(*form, 0);
    feeder.Append(Transmission(file, frame_fixture::Sender()));
    feeder.Append(Transmission(Message('T', 0, "behind the file"), frame_fixture::Sender()));
    feeder.Start();
    QTRY_VERIFY_WITH_TIMEOUT(feeder.Done() && !decoder->RxDecoding, 30000);
    ticker.stop();
    QVERIFY(!onGuiThread);
    const auto during = std::count_if(ticks.begin(), ticks.end(), [&](Clock::rep t) {
      return t > savedFrom.load() && t < savedTo.load();
    });
    QVERIFY2(during >= 10, std::to_string(during).c_str());
    QCOMPARE(decoder->NewFileCount, 1);
    QCOMPARE(decoder->NewSMSCount, 1);
    QVERIFY(ReadFile(InBox() / "slow.bin") == file.Body);
    const std::vector<std::string> items = LogItems();
    QCOMPARE(items.size(), 2u);
    QVERIFY(items[0].starts_with(">>> File From: RK3ABC"));
    QVERIFY(items[1].find("behind the file") != std::string::npos);
  }

  void countersInTheCaption() {
    for (int i = 0; i < 3; ++i) Receive(Message('T', 0, "text " + std::to_string(i)));
    TProtocol file = Message('F', 0, "contents");
    file.FileName = "a.txt";
    Receive(file);
    QCOMPARE(form->windowTitle(),
             QStringLiteral("UA9XYZ - Ormel 2.0b    New SMS : 3    New Files : 1"));
  }

  // Delivery confirmations: two tones, no counter; the answer text shown
  // unless it is the "no text" mark.
  void deliveryConfirmation() {
    Receive(Message('A', 5, "Thank you"));
    Receive(Message('A', 5, NoAnswerText));
    QCOMPARE(LogItems(), (std::vector<std::string>{
                             ">>> Delivery Confirmation From: RK3ABC, Group: Inaccesible, "
                             "For: UA9XYZ.\r\n>>> Thank you",
                             ">>> Delivery Confirmation From: RK3ABC, Group: Inaccesible, "
                             "For: UA9XYZ."}));
    QCOMPARE(beeps, (std::vector<std::vector<int>>{{1500, 2000}, {1500, 2000}}));
    QCOMPARE(decoder->NewSMSCount, 0);
    QCOMPARE(form->windowTitle(), QStringLiteral("UA9XYZ - Ormel 2.0b"));
    QVERIFY(answers.empty());
  }

  // A time request for this station is answered only with Autoanswer down,
  // after 125 ms behind its five tones or 250 ms without them, and the
  // answer goes to its sender.
  void timeRequestAnswered() {
    Receive(Message('S', 3, "0"));
    QVERIFY(answers.empty());
    QCOMPARE(beeps.size(), 1u);

    c->Addressing.BtnAutoanswer->setChecked(true);
    Receive(Message('S', 3, "0"));
    QCOMPARE(answers.size(), 1u);
    QCOMPARE(answers[0].Kind, std::string("S"));
    QCOMPARE(answers[0].From, std::string("RK3ABC"));
    QVERIFY(answers[0].Pending);
    QVERIFY2(answers[0].PauseMs >= 125, std::to_string(answers[0].PauseMs).c_str());
    QVERIFY(c->Transmit.BtnTX->isEnabled());

    settings->cbAWS->setChecked(false);
    Receive(Message('T', 3, "answer me"));
    QCOMPARE(answers.size(), 2u);
    QCOMPARE(answers[1].Kind, std::string("T"));
    QVERIFY2(answers[1].PauseMs >= 250, std::to_string(answers[1].PauseMs).c_str());

    Receive(Message('T', 0, "for everyone"));  // not addressed here
    QCOMPARE(answers.size(), 2u);
  }

  // A timed answer sets the clock only when it is for this station and a
  // time request is pending; then the request is over and the clock shows
  // in agreement.
  void timedAnswer() {
    const std::string stamp = "4637178000";  // 864 s ahead of this station's clock
    const struct {
      bool pending, accepts;
      std::uint8_t keyMode;
      std::string forWhom;
      bool clockSet, pendingAfter;
    } cases[] = {
        {true, true, 5, "UA9XYZ", true, false},
        {false, true, 5, "UA9XYZ", false, false},
        {true, false, 5, "UA9XYZ", true, true},
        {true, true, 0, "UB5QRS", false, true},
    };
    for (const auto& k : cases) {
      clockStamps.clear();
      beeps.clear();
      form->Addressing().TimeRequestPending = k.pending;
      clockAccepts = k.accepts;
      TProtocol m = Message('$', k.keyMode, "");
      m.Time = stamp;
      m.For = k.forWhom;
      Receive(m);
      QCOMPARE(clockStamps.empty(), !k.clockSet);
      if (k.clockSet) QCOMPARE(clockStamps[0], stamp);
      QCOMPARE(form->Addressing().TimeRequestPending, k.pendingAfter);
      const bool set = k.clockSet && k.accepts;
      const std::vector<std::vector<int>> tones =
          set ? std::vector<std::vector<int>>{{2500, 1500, 2500}} : std::vector<std::vector<int>>{};
      QCOMPARE(beeps, tones);
      if (set) QVERIFY(decoder->ClockOkShown);
    }
    QCOMPARE(LogItems().size(), 4u);
    QVERIFY(LogItems()[3].starts_with(">>> Timed From: RK3ABC, Group: Group One, For: UB5QRS."));
  }

  // A text or file whose time is off shows the red clock and the warning;
  // the next frame on time turns the clock back.
  void clockIndicator() {
    TProtocol late = Message('T', 0, "late");
    late.Time = "4637100000";
    Receive(late);
    QVERIFY(!decoder->ClockOkShown);
    QCOMPARE(form->Messages().Log().Items()[1], SkewWarningLine);
    Receive(Message('T', 0, "on time"));
    QVERIFY(decoder->ClockOkShown);
    TProtocol lateRequest = Message('S', 0, "0");
    lateRequest.Time = "4637100000";
    Receive(lateRequest);  // a time request does not turn the clock red
    QVERIFY(decoder->ClockOkShown);
  }

  // The Reed-Solomon protocol reports what it corrected; a block beyond
  // repair shows " ERROR" and the frame is dropped.
  void reedSolomonStatus() {
    Listen(*form, ProtocolV22);
    const struct {
      int damagedBytes;
      QString panel;
      bool shown;
    } cases[] = {{0, " Errors Corrected : 0", true},
                 {3, " Errors Corrected : 3", true},
                 {40, " ERROR", false}};
    for (const auto& k : cases) {
      const std::size_t entries = LogItems().size();
      TProtocol m = Message('T', 0, "mended", ProtocolV22);
      std::string symbols = BuildTxSymbols(m, frame_fixture::Sender());
      const std::size_t payload = symbols.find(FrameStartCut) + FrameStartCut.size();
      for (int b = 0; b < k.damagedBytes; ++b) {
        char& digit = symbols[payload + 2 * static_cast<std::size_t>(b) * 3];
        digit = digit == '0' ? '1' : '0';
      }
      Feed(*form, SymbolsTransmission(symbols, ProtocolV22));
      QCOMPARE(c->Audio.StatusPanels[0]->text(), k.panel);
      QCOMPARE(LogItems().size(), entries + (k.shown ? 1 : 0));
    }
  }

  // Frames that fit no key, or whose inner key this station cannot make
  // (no selector item chosen), are dropped without a word.
  void droppedFrames() {
    settings->EditSyncWord->setText("Another Word");
    Receive(Message('T', 0, "synced elsewhere"), frame_fixture::Sender(true));
    QVERIFY(decoder->LastRxFrom().empty());
    settings->EditSyncWord->setText("Sync Word");

    c->Addressing.cbCallSign->setCurrentIndex(-1);
    Receive(Message('T', 4, "personal"));
    c->Addressing.cbCallSign->setCurrentIndex(1);
    c->Addressing.cbGroup->setCurrentIndex(-1);
    Receive(Message('T', 2, "group word"));
    c->Addressing.cbGroup->setCurrentIndex(1);

    QVERIFY(LogItems().empty());
    QCOMPARE(decoder->NewSMSCount, 0);
    QVERIFY(beeps.empty());
    QVERIFY(!decoder->RxDecoding);
    Receive(Message('T', 4, "personal"));  // with the selectors back it decodes
    QCOMPARE(LogItems().size(), 1u);
  }

  // A failure inside the decode is shown in a box that waits for no
  // answer, the message neither counted nor logged, and the receiver goes
  // back to idle for the next frame. A file that cannot be saved loses only
  // the file: the message is logged, not counted, and the reason shown in a
  // box that waits for no answer as well.
  void failuresAreShownAndReset() {
    TProtocol badTime = Message('T', 0, "when?");
    badTime.Time = "soon";
    TProtocol file = Message('F', 0, "contents");
    file.FileName = "kept.txt";
    {
      ModalBoxes boxes;
      Receive(badTime);
      fs::remove_all(InBox());
      Receive(file);
      QTest::qWait(50);
      QCOMPARE(boxes.Texts, QStringList());
    }
    QMessageBox* failed = nullptr;
    QMessageBox* unsaved = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
        if (box->text().contains("received file")) unsaved = box;
        if (box->text().contains("soon")) failed = box;
      }
    QVERIFY(failed && !failed->isModal());
    QCOMPARE(failed->windowTitle(), QStringLiteral("Orme"));
    delete failed;
    QVERIFY(unsaved && !unsaved->isModal());
    QVERIFY(unsaved->text().contains("kept.txt"));
    delete unsaved;
    QCOMPARE(LogItems().size(), 1u);
    QVERIFY(LogItems()[0].starts_with(">>> File From: RK3ABC"));
    QCOMPARE(decoder->NewSMSCount, 0);
    QCOMPARE(decoder->NewFileCount, 0);
    QVERIFY(!decoder->RxDecoding);
    QVERIFY(c->Decoder.imgSync->isHidden());
    Receive(Message('T', 0, "after"));
    QCOMPARE(LogItems().size(), 2u);
  }

  // While a frame comes in the lamp is lit and the TX font grey; the limits
  // and a reset put both back.
  void receivingLampAndLimits() {
    std::vector<std::int16_t> samples =
        Transmission(Message('T', 0, "cut short"), frame_fixture::Sender());
    samples.resize(samples.size() / 2);
    Feed(*form, samples);
    QVERIFY(form->Engine().Receiver().Synced());
    QVERIFY(!c->Decoder.imgSync->isHidden());
    QCOMPARE(FontColor(c->Transmit.BtnTX), QColor(128, 128, 128));
    QCOMPARE(decoder->RxTimeStamp, std::int64_t{4637177000});

    // 33 s of clean symbols that end no frame: the sample limit passes.
    const std::vector<std::int16_t> endless = carrier_channel::PlayCarrier(
        carrier_channel::KeyingStream(std::string(20'000, '0'), ProtocolV20), 1800);
    form->Engine().Receiver().Demodulate(endless, ProtocolV20, false,
                                         form->Displays().VectorBitmap);
    QVERIFY(form->Engine().Receiver().State().RxSampleCount > RxSampleLimit);
    decoder->CheckReceiverLimits();
    QVERIFY(!form->Engine().Receiver().Synced());
    QVERIFY(c->Decoder.imgSync->isHidden());
    QCOMPARE(FontColor(c->Transmit.BtnTX), QColor(255, 0, 0));

    Feed(*form, samples);
    QVERIFY(!c->Decoder.imgSync->isHidden());
    c->Transmit.BtnTX->setEnabled(false);
    decoder->ResetReceiver();
    QVERIFY(c->Decoder.imgSync->isHidden());
    QVERIFY(c->Transmit.BtnTX->isEnabled());
    QVERIFY(form->Engine().Receiver().State().FrameSymbols.empty());
  }

  // A second frame that begins while the first one's signals sound, or
  // while its answer waits, is received meanwhile and decoded on its own,
  // whether it ends within the first one's handling (decoded nested, the
  // buffers coming as fast as events are processed) or after it (buffers
  // about four times as fast as from a sound card); the first frame's
  // answer still goes to its own sender.
  void secondFrameDuringSignalsAndPause_data() {
    QTest::addColumn<bool>("audible");
    QTest::addColumn<int>("bufferMs");
    QTest::newRow("nested in the signals") << true << 0;
    QTest::newRow("nested in the answer's pause") << false << 0;
    QTest::newRow("from the signals on") << true << 10;
    QTest::newRow("from the answer's pause on") << false << 10;
  }
  void secondFrameDuringSignalsAndPause() {
    QFETCH(bool, audible);
    QFETCH(int, bufferMs);
    settings->cbAWS->setChecked(audible);
    beepMs = 400;
    c->Addressing.BtnAutoanswer->setChecked(true);
    TProtocol first = Message('T', 3, "first, for UA9XYZ");
    const std::string secondBody = "second, for everyone: " + std::string(200, 'x');
    TProtocol second = Message('T', 0, secondBody);
    second.From = "UB5QRS";
    Feeder feeder(*form, bufferMs);
    feeder.Append(Transmission(first, frame_fixture::Sender()));
    feeder.Append(Transmission(second, frame_fixture::Sender()));
    feeder.Start();
    QTRY_VERIFY_WITH_TIMEOUT(feeder.Done() && !decoder->RxDecoding, 30000);

    const auto logged = [this](const std::string& body) {
      const std::vector<std::string> entries = LogItems();
      return std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
        return entry.find("\r\n\r\n" + body + "\r\n\r\n") != std::string::npos;
      });
    };
    QCOMPARE(LogItems().size(), 2u);
    QVERIFY(logged("first, for UA9XYZ"));
    QVERIFY(logged(secondBody));
    QCOMPARE(decoder->NewSMSCount, 2);
    QCOMPARE(answers.size(), 1u);
    QCOMPARE(answers[0].From, std::string("RK3ABC"));
    QCOMPARE(answers[0].Kind, std::string("T"));
    if (audible) QCOMPARE(beeps.size(), 2u);
    QVERIFY(c->Decoder.imgSync->isHidden());
  }

  // The window closed while a frame for this station sounds its signals:
  // its answer is not sent after the close, and the message, logged after
  // the close saved the log, is in the saved log all the same.
  void closedDuringTheSignals() {
    c->Addressing.BtnAutoanswer->setChecked(true);
    bool closed = false;
    decoder->Beep = [this, &closed](std::span<const int>) { closed = form->close(); };
    Receive(Message('T', 3, "just before the close"));
    QVERIFY(closed);
    QVERIFY(answers.empty());
    QVERIFY(!form->Engine().TxActive);
    const fs::path log = form->Messages().Log().LogFileName;
    modem->Windows.reset();
    QVERIFY(ReadFile(log).find("just before the close") != std::string::npos);
  }

  // A shutdown signal while a frame for this station sounds its signals:
  // the answer due to it is dropped, and nothing is keyed, sent or logged
  // as sent after the signal, though the decode goes on to its end.
  void signalDuringTheSignals() {
    c->Addressing.BtnAutoanswer->setChecked(true);
    const auto lpt = std::make_shared<MemoryLptRegisters>();
    TPttKeyer& keyer = form->Keyer();
    keyer.LptPort = ConnectMemoryLpt(lpt);
    keyer.LptPresent = true;
    keyer.LptPortId = LptPort1;
    shared->Options.PTTControlName = "LPT";
    decoder->SendAnswer = [this] { form->Transmit().SendAutomaticAnswer(); };
    decoder->Beep = [this](std::span<const int>) {
      // What the end on a signal does to the window, its event loop aside.
      form->SignalArrived();
      form->ReleaseTransmitter();
    };
    Receive(Message('T', 3, "just before the signal"));
    QTest::qWait(2 * Transmitter::LeadMs);
    QVERIFY(lpt->Writes.empty());
    QVERIFY(!form->Engine().TxActive);
    QVERIFY(!decoder->PendingAnswer());
    QCOMPARE(LogItems().size(), 1u);
  }

  // The window closed while the answer waits for a transmission under way
  // to stop: nothing is sent after the close.
  void closedWhileTheAnswerStopsATransmission() {
    c->Addressing.BtnAutoanswer->setChecked(true);
    settings->cbAWS->setChecked(false);
    AudioEngine& engine = form->Engine();
    engine.TxActive = true;  // ends as soon as the answer asks it to
    bool closed = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (!engine.TxStopRequested || closed) return;
      engine.TxActive = false;
      closed = form->close();
    });
    closer.start(1);
    Receive(Message('T', 3, "answer me"));
    QVERIFY(closed);
    QVERIFY(answers.empty());
  }

  // A double click on the vector display toggles "Always Show Vector";
  // the display is on only while the RX button is down too.
  void vectorDisplayDoubleClick() {
    QCheckBox* box = settings->CbVector;
    const bool before = box->isChecked();
    QTest::mouseDClick(c->Displays.VectorPaintBox, Qt::LeftButton);
    QCOMPARE(box->isChecked(), !before);
    QCOMPARE(shared->VectorDisplayOn, !before);
    QTest::mouseDClick(c->Displays.VectorPaintBox, Qt::LeftButton);
    QCOMPARE(box->isChecked(), before);
    QCOMPARE(shared->VectorDisplayOn, before);
    c->Audio.BtnRX->setChecked(false);
    QTest::mouseDClick(c->Displays.VectorPaintBox, Qt::LeftButton);
    QCOMPARE(box->isChecked(), !before);
    QVERIFY(!shared->VectorDisplayOn);
  }
};

QTEST_MAIN(FrameDecoderTest)
#include "FrameDecoderTest.moc"
