// The receive pane under a station's traffic, through the offscreen main
// window: a received text too long to lay out whole (one letter repeated,
// with no point where a line may break) shows in part while the log keeps
// it whole and the window goes on answering; frame after frame, the pane
// keeps its entries and nothing more.

#include <QTest>

#include <QMouseEvent>
#include <QToolButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "app/DateTime.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/TMainModemForm.h"
#include "tests/support/ReceivingStation.h"
#include "widgets/Cp1251.h"

using namespace reception_feed;

namespace {

// The longest one step may hold the window before the test gives up: a
// pane that lays out a megabyte's line whole holds it for a minute and
// more. Lower it to see that failure sooner.
constexpr int HeldLimitSeconds = 30;

// Ends the test program, failing, unless dismissed (destroyed) within
// HeldLimitSeconds: a GUI thread held inside one call cannot fail a check.
class HeldWatch {
 public:
  explicit HeldWatch(std::string What) : what_(std::move(What)), thread_([this] { Watch(); }) {}
  ~HeldWatch() {
    {
      std::lock_guard lock(mutex_);
      dismissed_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }
  HeldWatch(const HeldWatch&) = delete;
  HeldWatch& operator=(const HeldWatch&) = delete;

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, std::chrono::seconds(HeldLimitSeconds),
                          [this] { return dismissed_; }))
      return;
    std::fprintf(stderr, "FAIL!  : %s held the window for more than %d s\n", what_.c_str(),
                 HeldLimitSeconds);
    std::fflush(stderr);
    std::_Exit(1);
  }

  const std::string what_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool dismissed_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

// A left click on Button, posted: it is handled when the event loop next
// delivers posted events.
void PostClick(QWidget* Button) {
  const QPointF at = QRectF(Button->rect()).center();
  const QPointF global = Button->mapToGlobal(at);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(
        Button, new QMouseEvent(type, at, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
}

// The entry of an all-call text from the fixture's sender.
std::string TextEntry(const std::string& Body) {
  return ">>> SMS From: RK3ABC, Group: Group One, For: Every One.\r\n\r\n" + Body +
         "\r\n\r\n<<< " + TimestampToLocalText(frame_fixture::FrameTime) + " >>> All Call.";
}

// Text as the pane shows it, its line breaks one each.
QString Lines(const std::string& Text) {
  return FromCp1251(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

class ReceivePaneTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<OffscreenModem> modem;
  TMainModemForm* form = nullptr;
  MainFormControls* c = nullptr;
  QTextEdit* pane = nullptr;

  // Everything the pane shows, as selecting it all gives it to Citation.
  QString Shown() {
    pane->selectAll();
    const QString shown = form->Messages().Selection();
    pane->moveCursor(QTextCursor::End);
    return shown;
  }

 private slots:
  void init() {
    modem = receiving_station::Make("receivepane");
    QVERIFY(modem->Exposed);
    form = &modem->Form();
    c = &form->Controls();
    pane = c->Messages.MemoSMSFrom;
  }

  void cleanup() { modem.reset(); }

  void longTextsShowInPart_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("1 MiB") << (1 << 20);
    QTest::newRow("4 MiB, the largest received") << static_cast<int>(MaxMessageBytes);
  }

  // The pane shows the text's beginning, a note of what it leaves out and
  // the entry's time line; the log keeps the whole text. A click that comes
  // while the text is shown is handled in the next turn of the event loop
  // (here "Log", which shows the log in the same way), and the frame behind
  // it is received.
  void longTextsShowInPart() {
    QFETCH(int, size);
    const std::string body(static_cast<std::size_t>(size), 'a');
    Feeder feeder(*form, 0);
    feeder.Append(receiving_station::TextTransmission(body));
    feeder.Append(receiving_station::TextTransmission("behind the long text"));

    int turn = 0, postedAt = -1, handledAt = -1;
    QString shownFirst;
    connect(pane->document(), &QTextDocument::contentsChanged, this, [&] {
      if (postedAt >= 0) return;
      shownFirst = pane->toPlainText().remove(QChar(0x200B));
      postedAt = turn;
      PostClick(c->Editing.SbLog);
    });
    connect(c->Editing.SbLog, &QAbstractButton::clicked, this, [&] { handledAt = turn; });
    {
      HeldWatch watch("receiving a text of " + std::to_string(size) + " bytes");
      feeder.Start();
      for (; !feeder.Done() || form->Decoder().RxDecoding; ++turn)
        QCoreApplication::processEvents();
    }
    QCOMPARE(form->Decoder().NewSMSCount, 2);
    QVERIFY(postedAt >= 0);
    QVERIFY(handledAt >= postedAt && handledAt <= postedAt + 1);

    const std::string entry = TextEntry(body);
    const std::vector<std::string>& items = form->Messages().Log().Items();
    QCOMPARE(items.size(), std::size_t{4});
    QVERIFY(items[0] == entry);
    QCOMPARE(items[2], TextEntry("behind the long text"));

    // The note stands for the body's end, after its first characters; the
    // empty line and the time line follow.
    const std::size_t timeLine = entry.rfind("\r\n<<< ");
    const std::string shownEntry = entry.substr(0, ShownHeadChars) + "\r\n" +
                                   OmittedNote(timeLine - ShownHeadChars) + "\r\n" +
                                   entry.substr(timeLine);
    QCOMPARE(shownFirst, Lines(shownEntry + "\r\n" + SeparatorLine));
    QCOMPARE(Shown(), Lines(shownEntry + "\r\n" + SeparatorLine + "\r\n" + items[2] + "\r\n" +
                            SeparatorLine));
  }

  // Frame after frame the pane keeps its entries and nothing more: no undo
  // history, since nothing in it is edited, and one paragraph for each of
  // the log's items rather than one for each line, as after "Log" and
  // "Clear".
  void framesKeepOnlyTheirEntries() {
    const std::vector<std::int16_t> frame = receiving_station::TextTransmission("one\r\ntwo");
    for (int i = 0; i < 4; ++i) Feed(*form, frame);
    QCOMPARE(form->Decoder().NewSMSCount, 4);
    const QTextDocument& shown = *pane->document();
    const int items = static_cast<int>(form->Messages().Log().Items().size());
    QCOMPARE(shown.availableUndoSteps(), 0);
    QCOMPARE(shown.blockCount(), items);

    QTest::mouseClick(c->Editing.SbLog, Qt::LeftButton);
    QCOMPARE(shown.blockCount(), items);
    QTest::mouseClick(c->Editing.SbClearRx, Qt::LeftButton);
    Feed(*form, frame);
    QCOMPARE(shown.blockCount(), 2);
    QCOMPARE(shown.availableUndoSteps(), 0);
    QCOMPARE(Shown(), Lines(TextEntry("one\r\ntwo") + "\r\n" + SeparatorLine));
  }
};

QTEST_MAIN(ReceivePaneTest)
#include "ReceivePaneTest.moc"
