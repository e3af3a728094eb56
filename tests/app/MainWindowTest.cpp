/*
 * Drives the main modem window offscreen: the fixed geometry of its panels, the "TX" label hiding
 * "RX", the states, keys and fonts it starts with, and how its two splitters and window resizes
 * share height and width between panes. Every test gets a fresh OffscreenModem from init, reads
 * and drives widgets through the MainFormControls pointer, and asserts on positions and sizes in
 * pixels. Mouse drags go through the Drag helper or a local lambda, as synchronous events, so a
 * widget's state can be checked right after the call. The last test saves a picture of the window
 * with some logged traffic.
 */
#include <QTest>

#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>

#include "app/AudioEngine.h"
#include "app/MainFormControls.h"
#include "app/ModemDisplays.h"
#include "app/TMainModemForm.h"
#include "app/Transmitter.h"
#include "app/WindowLayout.h"
#include "shared/SharedState.h"
#include "tests/support/OffscreenModem.h"
#include "widgets/FontColor.h"
#include "widgets/TLedDisplay.h"
#include "widgets/TPaintBox.h"
#include "widgets/TPanel.h"
#include "widgets/TSplitter.h"

namespace {

// Presses the left button on w at from, moves to to and releases there.
void Drag(QWidget* w, QPoint from, QPoint to) {
  // The event's own button is LeftButton for press and release but NoButton for a move, since a
  // move has no triggering button; buttons carries what is held. The position is mapped to global
  // so widgets that read the global position agree with the local one.
  const auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    // sendEvent delivers at once, without the event loop, so a splitter has moved by the time Drag
    // returns.
    QApplication::sendEvent(w, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  // A single move carries the whole distance, so any clamping the widget applies is applied once
  // to the full offset.
  send(QEvent::MouseMove, to, Qt::LeftButton);
  // The release reports no button held, because the left button has just gone up.
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<OffscreenModem> modem;
  // Both point into the modem's windows: valid from init until cleanup resets the modem, after
  // which they dangle until the next init.
  TMainModemForm* form = nullptr;
  MainFormControls* c = nullptr;

 private slots:
  void init() {
    modem = std::make_unique<OffscreenModem>("mainwindow");
    form = &modem->Form();
    c = &modem->Controls();
    // An exposed window is needed for the geometry checks and for grab() to paint real pixels.
    QVERIFY(modem->Exposed);
  }
  // "Transfer" starts a transmission; it ends before the windows go.
  void cleanup() {
    if (form->Engine().TxActive) form->Engine().StopTransmission();
    // Resetting destroys the form and its controls.
    modem.reset();
  }

  void fixedSizesAndPlaces() {
    struct Case {
      const char* name;
      QWidget* widget;
      QRect expected;  // in the parent's coordinates; -1: not fixed
    };
    // Heights are read from the window as it came up, so only widths and offsets are fixed; the
    // vertical places are derived from these.
    const int spectrHeight = c->Layout.PanelSpectr->height();
    const int memosWidth = c->Layout.MemosPanel->width();
    const int splitterTop = c->Layout.Splitter2->y();
    // MainPanel starts at 165 = 161 spectrum + 4 splitter and is 799 - 165 = 634 wide; MemosPanel
    // is spectrHeight - 126, what is left under PanelTop (33) and above PanelDebug (93); the ruler
    // sits at 161 - 2 - 28 = 131, a 28-wide strip 2 pixels in from the panel's right edge.
    const Case cases[] = {
        {"PanelSpectr", c->Layout.PanelSpectr, QRect(0, 0, 161, spectrHeight)},
        {"RulerPaintBox", c->Displays.RulerPaintBox, QRect(161 - 2 - 28, 2, 28, spectrHeight - 4)},
        {"pbss", c->Displays.pbss, QRect(2, 2, 161 - 4 - 28, spectrHeight - 4)},
        {"Splitter1", c->Layout.Splitter1, QRect(161, 0, 4, spectrHeight)},
        {"MainPanel", c->Layout.MainPanel, QRect(165, 0, 799 - 165, spectrHeight)},
        {"PanelTop", c->Layout.PanelTop, QRect(0, 0, 634, 33)},
        {"PanelDebug", c->Layout.PanelDebug, QRect(0, spectrHeight - 93, 634, 93)},
        {"MemosPanel", c->Layout.MemosPanel, QRect(0, 33, 634, spectrHeight - 126)},
        {"MemoSMS", c->Editing.MemoSMS, QRect(0, spectrHeight - 126 - 30, 634, 30)},
        {"Splitter2", c->Layout.Splitter2, QRect(0, spectrHeight - 126 - 56, 634, 26)},
        {"ScrollPanel1", c->Layout.ScrollPanel1, QRect(0, splitterTop, 465, 26)},
        {"ScrollPanel2", c->Layout.ScrollPanel2, QRect(memosWidth - 61 - 2, splitterTop, 61, 26)},
        {"Panel2", c->Layout.Panel2, QRect(0, 0, 229, 93)},
        {"ControlPanel", c->Layout.ControlPanel, QRect(634 - 290, 0, 290, 93)},
        {"Panel1", c->Layout.Panel1, QRect(3, 24, 223, 66)},
        {"LedDisplay", c->Displays.LedDisplay, QRect(58, 5, 100, 14)},
        {"ImageAWS", c->Editing.ImageAWS, QRect(14, 26, 16, 16)},
        {"ImageNoAWS", c->Editing.ImageNoAWS, QRect(14, 26, 16, 16)},
        {"VectorPaintBox", c->Displays.VectorPaintBox, QRect(223 - 1 - 64, 1, 64, 64)},
        {"ProgressBar", c->Transmit.ProgressBar, QRect(0, 2, 289, 9)},
    };
    // QVERIFY2 names the failing widget, which a plain QCOMPARE in a loop would not.
    for (const Case& k : cases) QVERIFY2(k.widget->geometry() == k.expected, k.name);

    // The receive memo fills MemosPanel from its top down to the pane splitter.
    QCOMPARE(c->Messages.MemoSMSFrom->geometry(), QRect(0, 0, 634, splitterTop));
    QCOMPARE(c->Layout.PanelSpectr->minimumWidth(), 32);
    QCOMPARE(c->Layout.MainPanel->minimumWidth(), 625);
    QCOMPARE(c->Audio.StatusPanels[0]->width(), 220);
    QCOMPARE(c->Audio.StatusPanels[1]->width(), 204);
    for (QComboBox* list : {c->Addressing.cbCallSign, c->Addressing.cbGroup, c->Addressing.cbFor})
      QCOMPARE(list->width(), 105);
    for (QToolButton* preset : c->Editing.SpeedButtons) {
      QCOMPARE(preset->size(), QSize(20, 17));
      QCOMPARE(preset->y(), c->Editing.SpeedButtons[0]->y());
    }
    for (QPushButton* button :
         {c->Editing.SbOpenText, c->Editing.SbOpenFile, c->Transmit.BtnBeacon,
          c->Addressing.BtnAutoanswer, c->Addressing.BtnAllCall, c->Transmit.BtnTestTone,
          c->Audio.BtnRX, c->Transmit.btnPTT, c->Transmit.BtnTX}) {
      QCOMPARE(button->size(), QSize(80, 21));
    }
    QCOMPARE(c->Decoder.imgSync->size(), QSize(11, 11));
    // Same position is needed for txCoversRx, which checks the covering pixel by pixel.
    QCOMPARE(c->Transmit.LabelTX->pos(), c->Audio.LabelRX->pos());
  }

  // Keyed, "TX" stands where "RX" is and hides it: nothing of "RX" (grey,
  // or lime while receiving) shows through or beside it.
  void txCoversRx() {
    QLabel* rx = c->Audio.LabelRX;
    QLabel* tx = c->Transmit.LabelTX;
    for (const QColor& receiving : {QColor(128, 128, 128), QColor(0, 255, 0)}) {
      SetFontColor(rx, receiving);
      tx->show();
      // The grab covers the union of both labels, so any "RX" pixel beside a narrower "TX" is
      // counted too.
      const QImage panel = c->Layout.Panel1->grab(rx->geometry() | tx->geometry()).toImage();
      int rxPixels = 0, txPixels = 0;
      for (int y = 0; y < panel.height(); ++y) {
        for (int x = 0; x < panel.width(); ++x) {
          const QColor pixel = panel.pixelColor(x, y);
          // Grey (128,128,128) and lime (0,255,0) both have green, so any green pixel is "RX"
          // showing; the "TX" count takes only strong red without green.
          rxPixels += pixel.green() > 0;  // grey and lime have green, red has none
          txPixels += pixel.red() > 128 && pixel.green() == 0;
        }
      }
      QCOMPARE(rxPixels, 0);
      // More than 20 red pixels shows "TX" was actually painted, not just that "RX" vanished.
      QVERIFY(txPixels > 20);
      // Hidden again so the second colour starts from the same state as the first.
      tx->hide();
    }
  }

  void definitionStates() {
    // Hidden and disabled at start.
    for (QWidget* w :
         {static_cast<QWidget*>(c->Transmit.LabelTX), static_cast<QWidget*>(c->Decoder.imgFrs),
          static_cast<QWidget*>(c->Decoder.imgSync), static_cast<QWidget*>(c->Addressing.ImageCs),
          static_cast<QWidget*>(c->Addressing.ImageGr),
          static_cast<QWidget*>(c->Addressing.ImageFr)}) {
      QVERIFY(w->isHidden());
    }
    QVERIFY(!c->Editing.SbLog->isEnabled());
    QVERIFY(!c->Editing.mnuSaveLog->isEnabled());
    QVERIFY(!c->Addressing.mnuOrmel12->isEnabled());
    // Creation checks the stored protocol's item: the first without a file.
    QCOMPARE(c->Addressing.ProtocolItems->checkedAction(), c->Addressing.mnuOrmel10);
    QVERIFY(c->Messages.mnuAutoSaveLog->isChecked());
    QVERIFY(c->Layout.mnuWaterfall->isChecked());
    QVERIFY(c->Displays.N012000Hz->isChecked());
    QVERIFY(c->Displays.pmnuSharpen->isChecked());
    QVERIFY(c->Messages.MemoSMSFrom->isReadOnly());
    for (QPushButton* toggle :
         {c->Transmit.BtnBeacon, c->Addressing.BtnAutoanswer, c->Addressing.BtnAllCall,
          c->Transmit.BtnTestTone, c->Audio.BtnRX}) {
      QVERIFY(toggle->isCheckable());
    }
    QVERIFY(!c->Transmit.BtnTX->isCheckable());

    // Keys: F9 acts in the transmit memo but has no item of its own.
    QCOMPARE(c->Layout.mnuSettings->shortcut(), QKeySequence(Qt::Key_F4));
    QCOMPARE(c->Editing.mnuContactList->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(c->Addressing.mnuAtnSetup->shortcut(), QKeySequence(Qt::Key_F6));
    QCOMPARE(c->Layout.mnuWaterfall->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    QCOMPARE(c->Transmit.pmnuTransfer->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    QCOMPARE(c->Editing.Clear1->shortcut(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(c->Transmit.pmnuTransferF9->shortcut(), QKeySequence(Qt::Key_F9));
    QVERIFY(!c->Editing.SMSPopupMenu->actions().contains(c->Transmit.pmnuTransferF9));
    // The F9 action is added to the memo widget so its shortcut acts there, but is kept out of the
    // memo's popup menu.
    QVERIFY(c->Editing.MemoSMS->actions().contains(c->Transmit.pmnuTransferF9));

    // Fonts: the nearest installed faces of the window's own.
    QCOMPARE(c->Messages.MemoSMSFrom->font().family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(c->Messages.MemoSMSFrom->font().pixelSize(), 13);
    QCOMPARE(c->Audio.LabelRX->font().pixelSize(), 15);
    QVERIFY(c->Audio.LabelRX->font().bold());
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(c->Audio.BtnRX->palette().color(QPalette::ButtonText), QColor(45, 110, 200));
  }

  void transmitMemoKeysRunTheirItems_data() {
    // Keys and modifiers are stored as int and cast back in the test; keypad Enter is a distinct
    // key from Return and carries KeypadModifier.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("item");
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "Transfer";
    QTest::newRow("Ctrl+Enter on the keypad")
        << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << "Transfer";
    QTest::newRow("F9") << int(Qt::Key_F9) << int(Qt::NoModifier) << "F9";
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "Clear";
  }

  void transmitMemoKeysRunTheirItems() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, item);
    // The window must be active and the memo focused, or the shortcuts would not reach their
    // actions.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    c->Editing.MemoSMS->setFocus();
    form->Shared().Options.PTTControlName = "OFF";  // "Transfer" sends: no port is keyed
    QString ran;
    const std::pair<QAction*, QString> items[] = {{c->Transmit.pmnuTransfer, "Transfer"},
                                                  {c->Transmit.pmnuTransferF9, "F9"},
                                                  {c->Editing.Clear1, "Clear"}};
    for (const auto& entry : items) {
      connect(entry.first, &QAction::triggered, this, [&ran, name = entry.second] { ran += name; });
    }
    // ran collects every item that fires, so a key that ran two items or none would not equal the
    // single expected name.
    QTest::keyClick(c->Editing.MemoSMS, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ran, item);
  }

  void addressBarRidesOnThePaneSplitter() {
    // Moving the splitter up by 20 pixels (live) grows the transmit memo and
    // takes the bar along.
    const int top = c->Layout.Splitter2->y();
    // Press at y 10, move to y -10: 20 pixels up. The transmit memo starts at its minimum of 30,
    // so it ends at 50.
    Drag(c->Layout.Splitter2, QPoint(500, 10), QPoint(500, -10));
    QCOMPARE(c->Layout.Splitter2->y(), top - 20);
    QCOMPARE(c->Editing.MemoSMS->height(), 50);
    QCOMPARE(c->Layout.ScrollPanel1->pos(), QPoint(0, top - 20));
    // 63 = ScrollPanel2's 61 width plus its 2-pixel margin, as in its fixed geometry.
    QCOMPARE(c->Layout.ScrollPanel2->pos(), QPoint(c->Layout.Splitter2->width() - 63, top - 20));

    // Neither pane goes below 30 pixels.
    Drag(c->Layout.Splitter2, QPoint(500, 10), QPoint(500, -500));
    QCOMPARE(c->Messages.MemoSMSFrom->height(), 30);
    Drag(c->Layout.Splitter2, QPoint(500, 10), QPoint(500, 500));
    QCOMPARE(c->Editing.MemoSMS->height(), 30);
  }

  void paneSplitterRefusesWhenBothPanesAreAtTheirMinimum() {
    WindowLayout& layout = form->Layout();
    int size = 40;
    QVERIFY(layout.Splitter2CanResize(size));
    // At the window's minimum height both memos sit at 30, so no move is left for the splitter.
    form->resize(form->width(), form->minimumHeight());
    QCOMPARE(c->Messages.MemoSMSFrom->height(), 30);
    QCOMPARE(c->Editing.MemoSMS->height(), 30);
    QVERIFY(!layout.Splitter2CanResize(size));
  }

  void resizingKeepsTheShrunkPaneSmall() {
    // At start the transmit memo is at its minimum: the receive window takes
    // a change of height.
    const int from = c->Messages.MemoSMSFrom->height();
    // All 60 pixels go to the receive memo while the transmit memo stays at 30.
    form->resize(form->width(), form->height() + 60);
    QCOMPARE(c->Messages.MemoSMSFrom->height(), from + 60);
    QCOMPARE(c->Editing.MemoSMS->height(), 30);

    // Once the receive window has been squeezed to its minimum by a smaller
    // window, it stays there and the transmit memo takes the new height.
    Drag(c->Layout.Splitter2, QPoint(500, 10), QPoint(500, 10 - (from + 60 - 40)));
    QCOMPARE(c->Messages.MemoSMSFrom->height(), 40);
    const int sms = c->Editing.MemoSMS->height();
    // Shrinking by 15: the receive memo gives its 10 spare pixels down to 30 and the transmit memo
    // the other 5.
    form->resize(form->width(), form->height() - 15);
    QCOMPARE(c->Messages.MemoSMSFrom->height(), 30);
    QCOMPARE(c->Editing.MemoSMS->height(), sms - 5);
    // Growing by 100 now goes only to the transmit memo: sms - 5 + 100 = sms + 95.
    form->resize(form->width(), form->height() + 100);
    QCOMPARE(c->Messages.MemoSMSFrom->height(), 30);
    QCOMPARE(c->Editing.MemoSMS->height(), sms + 95);
    QCOMPARE(c->Layout.ScrollPanel1->y(), c->Layout.Splitter2->y());
    // The receive memo starts at y 0 above the splitter, so the splitter's y equals that memo's
    // 30-pixel height.
    QCOMPARE(c->Layout.Splitter2->y(), 30);
  }

  void narrowingTheWaterfallNarrowsTheWindow() {
    const int mainWidth = c->Layout.MainPanel->width();
    // The outline follows the mouse; the panel changes on release.
    const auto press = [this](QEvent::Type type, int x, Qt::MouseButtons buttons) {
      QMouseEvent event(type, QPointF(x, 5), c->Layout.Splitter1->mapToGlobal(QPointF(x, 5)),
                        Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(c->Layout.Splitter1, &event);
    };
    // x 2 to x -38 is a 40-pixel drag to the left.
    press(QEvent::MouseButtonPress, 2, Qt::LeftButton);
    press(QEvent::MouseMove, -38, Qt::LeftButton);
    // Only an outline follows the move, so the panel still has its 161 width before the release.
    QCOMPARE(c->Layout.PanelSpectr->width(), 161);
    press(QEvent::MouseButtonRelease, -38, Qt::NoButton);
    QCOMPARE(form->Layout().SpectrWidthBeforeDrag, 161);
    // On release the spectrum is 161 - 40 = 121 and the window 799 - 40 = 759, while the message
    // area keeps its width.
    QCOMPARE(c->Layout.PanelSpectr->width(), 121);
    QCOMPARE(form->width(), 759);
    QCOMPARE(c->Layout.MainPanel->width(), mainWidth);
    QCOMPARE(c->Layout.ScrollPanel1->y(), c->Layout.Splitter2->y());

    // Widening takes room from the message area, down to its minimum.
    Drag(c->Layout.Splitter1, QPoint(2, 5), QPoint(200, 5));
    QCOMPARE(form->width(), 759);
    QCOMPARE(c->Layout.MainPanel->width(), 625);
    QCOMPARE(c->Layout.PanelSpectr->width(), 759 - 4 - 625);
  }

  void maximisedWindowKeepsItsWidth() {
    form->showMaximized();
    QTRY_VERIFY(form->isMaximized());
    const int width = form->width();
    // A maximised window cannot shrink, so the 40 pixels the spectrum gives up stay inside the
    // window.
    Drag(c->Layout.Splitter1, QPoint(2, 5), QPoint(-38, 5));
    QCOMPARE(c->Layout.PanelSpectr->width(), 121);
    QCOMPARE(form->width(), width);
  }

  void waterfallHidesAndComesBackUnchanged() {
    // A non-default span is chosen first, so the checks after showing again prove it survives the
    // hide.
    form->Displays().N04800HzClick();
    c->Layout.mnuWaterfall->trigger();  // unchecks
    QVERIFY(c->Layout.PanelSpectr->isHidden());
    QVERIFY(c->Layout.Splitter1->isHidden());
    QCOMPARE(c->Layout.MainPanel->geometry().left(), 0);
    // With the spectrum and its splitter hidden, MainPanel spans the full 799 from x 0 and the
    // window's minimum width falls to MainPanel's 625.
    QCOMPARE(c->Layout.MainPanel->width(), 799);
    QCOMPARE(form->minimumWidth(), 625);
    QCOMPARE(c->Layout.ScrollPanel2->x(), 799 - 63);

    c->Layout.mnuWaterfall->trigger();
    QVERIFY(c->Layout.PanelSpectr->isVisible());
    QCOMPARE(c->Layout.PanelSpectr->geometry().left(), 0);
    QCOMPARE(c->Layout.PanelSpectr->width(), 161);
    QCOMPARE(c->Layout.Splitter1->x(), 161);
    QCOMPARE(form->Displays().WtfRange, 0);
    QVERIFY(c->Displays.N04800Hz->isChecked());
  }

  void spanItemsSetTheRange() {
    ModemDisplays& displays = form->Displays();
    // 1 is the starting range, matching N012000Hz being checked at creation.
    QCOMPARE(displays.WtfRange, 1);
    c->Displays.N024000Hz->trigger();
    QCOMPARE(displays.WtfRange, 2);
    QVERIFY(c->Displays.N024000Hz->isChecked());
    QVERIFY(!c->Displays.N012000Hz->isChecked());
    c->Displays.N04800Hz->trigger();
    QCOMPARE(displays.WtfRange, 0);
    // The ruler shows the new span: its first label "- 4.5" sits at
    // round(H / 16.5 - 8), so a dark pixel appears in that row.
    const QImage ruler = c->Displays.RulerPaintBox->grab().toImage();
    // For a ruler 330 high the label row is 330 / 16.5 - 8 = 12; the scan below checks 12 rows
    // from there.
    const int y = qRound(c->Displays.RulerPaintBox->height() / 16.5 - 8);
    bool ink = false;
    for (int row = y; row < y + 12; ++row) {
      // A gray level under 64 counts as ink, so a light background does not count.
      for (int x = 0; x < ruler.width(); ++x) ink = ink || qGray(ruler.pixel(x, row)) < 64;
    }
    QVERIFY(ink);
  }

  void screenshot() {
    // A little traffic, so that the picture shows the pane's colours and
    // the meter.
    form->LogMessage("T", "0", true, false,
                     {"RA3XYZ", "Each and All", "Every One", "0", "\xCF\xF0\xE8\xE2\xE5\xF2!",
                      "18.12.2026 05:57:46"});
    form->LogMessage("A", "5", false, false,
                     {"UA9ABC", "Inaccesible", "RA3XYZ", "0", "\x07\x03", ""});
    // A non-zero meter position makes the LED display draw something in the picture.
    c->Displays.LedDisplay->SetPosition(20000);
    // ORME_TEST_OUTPUT is supplied by the build; the folder must exist, or save returns false and
    // the test fails.
    const QString path = QStringLiteral(ORME_TEST_OUTPUT "/mainwindow.png");
    QVERIFY(form->grab().save(path));
  }
};

// QTEST_MAIN supplies main and the application object; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
