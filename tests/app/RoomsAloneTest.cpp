// The main window's rooms built on their own, as their constructors ask:
// the controls on a bare QMainWindow, no TMainModemForm, no other window.
// The layout, the displays and the message display each do here what the
// window's tests see them do inside the window: the waterfall item hides
// and shows its panel, the span items set the span and the ruler, the
// vector display's double click flips "Always Show Vector" and tells the
// options' view, a logged entry shows in the receive window.

#include <QTest>

#include <QAction>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <memory>

#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/ModemDialogs.h"
#include "app/ModemDisplays.h"
#include "app/WindowLayout.h"
#include "shared/SharedState.h"
#include "tests/support/CountingOptionsView.h"
#include "widgets/TPaintBox.h"
#include "widgets/TPanel.h"
#include "widgets/TSplitter.h"

namespace {

// The rooms under test, with only what they take; the window outlives
// them, as the main window does its rooms.
struct AloneRooms {
  QMainWindow Window;
  MainFormControls Controls{Window};
  ModemDialogs Dialogs;  // none attached: no room here opens one
  TSharedState Shared;
  CountingOptionsView OptionsView;
  bool FrameInProgress = false;
  bool Listening = true;
  WindowLayout Layout{Window, Controls.Layout, *Controls.Messages.MemoSMSFrom,
                      *Controls.Editing.MemoSMS, Dialogs};
  ModemDisplays Displays{Controls.Displays, Layout, Shared, OptionsView,
                         TReceiverQueries{[this] { return FrameInProgress; },
                                          [this] { return Listening; }}};
  MessageDisplay Messages{*Controls.Messages.MemoSMSFrom};

  // The window at the size the design gives it, its panels aligned, as the
  // main window's resize does.
  AloneRooms() {
    Window.resize(800, 600);
    Controls.Layout.FormClient->Realign();
    Layout.FormResize();
  }
};

// Whether a row band of the image holds dark ink: a label drawn there.
bool InkInRows(const QImage& image, int top, int rows) {
  for (int y = std::max(top, 0); y < std::min(top + rows, image.height()); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 64) return true;
  return false;
}

}  // namespace

class RoomsAloneTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AloneRooms> rooms;

 private slots:
  void init() { rooms = std::make_unique<AloneRooms>(); }
  void cleanup() { rooms.reset(); }

  // "Waterfall" unchecked hides the panel and its splitter; checked again
  // shows them, and the displays see it.
  void layoutHidesAndShowsTheWaterfall() {
    const LayoutWidgets& l = rooms->Controls.Layout;
    QVERIFY(l.mnuWaterfall->isChecked());
    QVERIFY(rooms->Layout.WaterfallShown());
    l.mnuWaterfall->trigger();  // unchecks
    QVERIFY(l.PanelSpectr->isHidden());
    QVERIFY(l.Splitter1->isHidden());
    QVERIFY(!rooms->Layout.WaterfallShown());
    l.mnuWaterfall->trigger();
    QVERIFY(!l.PanelSpectr->isHidden());
    QVERIFY(!l.Splitter1->isHidden());
    QVERIFY(rooms->Layout.WaterfallShown());
  }

  // The span items set WtfRange and check themselves; the ruler changes
  // and shows span 0's first label "- 4.5" at round(H / 16.5 - 8).
  void spanItemsSetTheRangeAndTheRuler() {
    const DisplayWidgets& d = rooms->Controls.Displays;
    ModemDisplays& displays = rooms->Displays;
    QCOMPARE(displays.WtfRange, 1);
    QVERIFY(d.N012000Hz->isChecked());
    d.N024000Hz->trigger();
    QCOMPARE(displays.WtfRange, 2);
    QVERIFY(d.N024000Hz->isChecked());
    QVERIFY(!d.N012000Hz->isChecked());

    QVERIFY(d.RulerPaintBox->width() > 2);
    const QImage wide = d.RulerPaintBox->grab().toImage();
    d.N04800Hz->trigger();
    QCOMPARE(displays.WtfRange, 0);
    const QImage ruler = d.RulerPaintBox->grab().toImage();
    QVERIFY(ruler != wide);
    QVERIFY(InkInRows(ruler, qRound(d.RulerPaintBox->height() / 16.5 - 8), 12));
  }

  // A double click on the vector display toggles "Always Show Vector" and
  // tells the options' view; the display is on only while the receiver
  // listens too.
  void vectorDoubleClickFlipsTheOption() {
    TSharedState& shared = rooms->Shared;
    TPaintBox* box = rooms->Controls.Displays.VectorPaintBox;
    const bool before = shared.Options.ShowVector;
    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(shared.Options.ShowVector, !before);
    QCOMPARE(shared.VectorDisplayOn, !before);
    QCOMPARE(rooms->OptionsView.VectorShown, 1);
    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(shared.Options.ShowVector, before);
    QCOMPARE(shared.VectorDisplayOn, before);
    rooms->Listening = false;
    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(shared.Options.ShowVector, !before);
    QVERIFY(!shared.VectorDisplayOn);
    QCOMPARE(rooms->OptionsView.VectorShown, 3);
  }

  // A logged entry shows in the receive window and goes to the log; the
  // window's Clear empties the window only, and the log shows it again.
  void loggedEntryShowsInTheReceiveWindow() {
    MessageDisplay& messages = rooms->Messages;
    const QTextEdit& memo = *rooms->Controls.Messages.MemoSMSFrom;
    messages.LogMessage("T", "0", true, false,
                        {"RA3XYZ", "Each and All", "Every One", "0", "first", "x"});
    QVERIFY(memo.toPlainText().contains(QStringLiteral("RA3XYZ")));
    QVERIFY(memo.toPlainText().contains(QStringLiteral("first")));
    QVERIFY(messages.Log().Text().find("first") != std::string::npos);
    messages.Clear();
    QVERIFY(memo.toPlainText().isEmpty());
    messages.ShowLog();
    QVERIFY(memo.toPlainText().contains(QStringLiteral("first")));
  }
};

QTEST_MAIN(RoomsAloneTest)
#include "RoomsAloneTest.moc"
