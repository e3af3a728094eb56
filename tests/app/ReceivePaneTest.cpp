// The receive pane under a station's traffic, through the offscreen main
// window: frame after frame, the pane keeps its entries and nothing more.

#include <QTest>

#include <QToolButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "app/DateTime.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/TMainModemForm.h"
#include "tests/support/ReceivingStation.h"
#include "widgets/Cp1251.h"

using namespace reception_feed;

namespace {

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
