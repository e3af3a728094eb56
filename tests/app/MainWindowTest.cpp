#include <QtTest>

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

#include "app/MainFormControls.h"
#include "app/ModemDisplays.h"
#include "app/TLedDisplay.h"
#include "app/TMainModemForm.h"
#include "app/TPaintBox.h"
#include "app/TPanel.h"
#include "app/TSplitter.h"
#include "app/WindowLayout.h"

namespace {

// Presses the left button on w at from, moves to to and releases there.
void Drag(QWidget* w, QPoint from, QPoint to) {
  const auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TMainModemForm> form;
  MainFormControls* c = nullptr;

  void Show() {
    form = std::make_unique<TMainModemForm>();
    c = &form->Controls();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

 private slots:
  void init() { Show(); }
  void cleanup() { form.reset(); }

  void fixedSizesAndPlaces() {
    struct Case {
      const char* name;
      QWidget* widget;
      QRect expected;  // in the parent's coordinates; -1: not fixed
    };
    const int spectrHeight = c->PanelSpectr->height();
    const int memosWidth = c->MemosPanel->width();
    const int splitterTop = c->Splitter2->y();
    const Case cases[] = {
        {"PanelSpectr", c->PanelSpectr, QRect(0, 0, 161, spectrHeight)},
        {"RulerPaintBox", c->RulerPaintBox, QRect(161 - 2 - 28, 2, 28, spectrHeight - 4)},
        {"pbss", c->pbss, QRect(2, 2, 161 - 4 - 28, spectrHeight - 4)},
        {"Splitter1", c->Splitter1, QRect(161, 0, 4, spectrHeight)},
        {"MainPanel", c->MainPanel, QRect(165, 0, 799 - 165, spectrHeight)},
        {"PanelTop", c->PanelTop, QRect(0, 0, 634, 33)},
        {"PanelDebug", c->PanelDebug, QRect(0, spectrHeight - 93, 634, 93)},
        {"MemosPanel", c->MemosPanel, QRect(0, 33, 634, spectrHeight - 126)},
        {"MemoSMS", c->MemoSMS, QRect(0, spectrHeight - 126 - 30, 634, 30)},
        {"Splitter2", c->Splitter2, QRect(0, spectrHeight - 126 - 56, 634, 26)},
        {"ScrollPanel1", c->ScrollPanel1, QRect(0, splitterTop, 465, 26)},
        {"ScrollPanel2", c->ScrollPanel2, QRect(memosWidth - 61 - 2, splitterTop, 61, 26)},
        {"Panel2", c->Panel2, QRect(0, 0, 229, 93)},
        {"ControlPanel", c->ControlPanel, QRect(634 - 290, 0, 290, 93)},
        {"Panel1", c->Panel1, QRect(3, 24, 223, 66)},
        {"LedDisplay", c->LedDisplay, QRect(58, 5, 100, 14)},
        {"ImageAWS", c->ImageAWS, QRect(14, 26, 16, 16)},
        {"ImageNoAWS", c->ImageNoAWS, QRect(14, 26, 16, 16)},
        {"VectorPaintBox", c->VectorPaintBox, QRect(223 - 1 - 64, 1, 64, 64)},
        {"ProgressBar", c->ProgressBar, QRect(0, 2, 289, 9)},
    };
    for (const Case& k : cases) QVERIFY2(k.widget->geometry() == k.expected, k.name);

    QCOMPARE(c->MemoSMSFrom->geometry(), QRect(0, 0, 634, splitterTop));
    QCOMPARE(c->PanelSpectr->minimumWidth(), 32);
    QCOMPARE(c->MainPanel->minimumWidth(), 625);
    QCOMPARE(c->StatusPanels[0]->width(), 220);
    QCOMPARE(c->StatusPanels[1]->width(), 204);
    for (QComboBox* list : {c->cbCallSign, c->cbGroup, c->cbFor}) QCOMPARE(list->width(), 105);
    for (QToolButton* preset : c->SpeedButtons) {
      QCOMPARE(preset->size(), QSize(20, 17));
      QCOMPARE(preset->y(), c->SpeedButtons[0]->y());
    }
    for (QPushButton* button : {c->SbOpenText, c->SbOpenFile, c->BtnBeacon, c->BtnAutoanswer,
                                c->BtnAllCall, c->BtnTestTone, c->BtnRX, c->btnPTT, c->BtnTX}) {
      QCOMPARE(button->size(), QSize(80, 21));
    }
    QCOMPARE(c->imgSync->size(), QSize(11, 11));
    QCOMPARE(c->LabelTX->pos(), c->LabelRX->pos());
  }

  void definitionStates() {
    // Hidden and disabled at start.
    for (QWidget* w : {static_cast<QWidget*>(c->LabelTX), static_cast<QWidget*>(c->imgFrs),
                       static_cast<QWidget*>(c->imgSync), static_cast<QWidget*>(c->ImageCs),
                       static_cast<QWidget*>(c->ImageGr), static_cast<QWidget*>(c->ImageFr)}) {
      QVERIFY(w->isHidden());
    }
    QVERIFY(!c->SbLog->isEnabled());
    QVERIFY(!c->mnuSaveLog->isEnabled());
    QVERIFY(!c->mnuOrmel12->isEnabled());
    QVERIFY(!c->ProtocolItems->checkedAction());
    QVERIFY(c->mnuAutoSaveLog->isChecked());
    QVERIFY(c->mnuWaterfall->isChecked());
    QVERIFY(c->N012000Hz->isChecked());
    QVERIFY(c->pmnuSharpen->isChecked());
    QVERIFY(c->MemoSMSFrom->isReadOnly());
    for (QPushButton* toggle :
         {c->BtnBeacon, c->BtnAutoanswer, c->BtnAllCall, c->BtnTestTone, c->BtnRX}) {
      QVERIFY(toggle->isCheckable());
    }
    QVERIFY(!c->BtnTX->isCheckable());

    // Keys: F9 acts in the transmit memo but has no item of its own.
    QCOMPARE(c->mnuSettings->shortcut(), QKeySequence(Qt::Key_F4));
    QCOMPARE(c->mnuContactList->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(c->mnuAtnSetup->shortcut(), QKeySequence(Qt::Key_F6));
    QCOMPARE(c->mnuWaterfall->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    QCOMPARE(c->pmnuTransfer->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    QCOMPARE(c->Clear1->shortcut(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(c->pmnuTransferF9->shortcut(), QKeySequence(Qt::Key_F9));
    QVERIFY(!c->SMSPopupMenu->actions().contains(c->pmnuTransferF9));
    QVERIFY(c->MemoSMS->actions().contains(c->pmnuTransferF9));

    // Fonts: the nearest installed faces of the window's own.
    QCOMPARE(c->MemoSMSFrom->font().family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(c->MemoSMSFrom->font().pixelSize(), 13);
    QCOMPARE(c->LabelRX->font().pixelSize(), 15);
    QVERIFY(c->LabelRX->font().bold());
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(c->BtnRX->palette().color(QPalette::ButtonText), QColor(45, 110, 200));
  }

  void transmitMemoKeysRunTheirItems_data() {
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
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    c->MemoSMS->setFocus();
    QString ran;
    const std::pair<QAction*, QString> items[] = {
        {c->pmnuTransfer, "Transfer"}, {c->pmnuTransferF9, "F9"}, {c->Clear1, "Clear"}};
    for (const auto& entry : items) {
      connect(entry.first, &QAction::triggered, this, [&ran, name = entry.second] { ran += name; });
    }
    QTest::keyClick(c->MemoSMS, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ran, item);
  }

  void addressBarRidesOnThePaneSplitter() {
    // Moving the splitter up by 20 pixels (live) grows the transmit memo and
    // takes the bar along.
    const int top = c->Splitter2->y();
    Drag(c->Splitter2, QPoint(500, 10), QPoint(500, -10));
    QCOMPARE(c->Splitter2->y(), top - 20);
    QCOMPARE(c->MemoSMS->height(), 50);
    QCOMPARE(c->ScrollPanel1->pos(), QPoint(0, top - 20));
    QCOMPARE(c->ScrollPanel2->pos(), QPoint(c->Splitter2->width() - 63, top - 20));

    // Neither pane goes below 30 pixels.
    Drag(c->Splitter2, QPoint(500, 10), QPoint(500, -500));
    QCOMPARE(c->MemoSMSFrom->height(), 30);
    Drag(c->Splitter2, QPoint(500, 10), QPoint(500, 500));
    QCOMPARE(c->MemoSMS->height(), 30);
  }

  void paneSplitterRefusesWhenBothPanesAreAtTheirMinimum() {
    WindowLayout& layout = form->Layout();
    int size = 40;
    QVERIFY(layout.Splitter2CanResize(size));
    form->resize(form->width(), form->minimumHeight());
    QCOMPARE(c->MemoSMSFrom->height(), 30);
    QCOMPARE(c->MemoSMS->height(), 30);
    QVERIFY(!layout.Splitter2CanResize(size));
  }

  void resizingKeepsTheShrunkPaneSmall() {
    // At start the transmit memo is at its minimum: the receive window takes
    // a change of height.
    const int from = c->MemoSMSFrom->height();
    form->resize(form->width(), form->height() + 60);
    QCOMPARE(c->MemoSMSFrom->height(), from + 60);
    QCOMPARE(c->MemoSMS->height(), 30);

    // Once the receive window has been squeezed to its minimum by a smaller
    // window, it stays there and the transmit memo takes the new height.
    Drag(c->Splitter2, QPoint(500, 10), QPoint(500, 10 - (from + 60 - 40)));
    QCOMPARE(c->MemoSMSFrom->height(), 40);
    const int sms = c->MemoSMS->height();
    form->resize(form->width(), form->height() - 15);
    QCOMPARE(c->MemoSMSFrom->height(), 30);
    QCOMPARE(c->MemoSMS->height(), sms - 5);
    form->resize(form->width(), form->height() + 100);
    QCOMPARE(c->MemoSMSFrom->height(), 30);
    QCOMPARE(c->MemoSMS->height(), sms + 95);
    QCOMPARE(c->ScrollPanel1->y(), c->Splitter2->y());
    QCOMPARE(c->Splitter2->y(), 30);
  }

  void narrowingTheWaterfallNarrowsTheWindow() {
    const int mainWidth = c->MainPanel->width();
    // The outline follows the mouse; the panel changes on release.
    const auto press = [this](QEvent::Type type, int x, Qt::MouseButtons buttons) {
      QMouseEvent event(type, QPointF(x, 5), c->Splitter1->mapToGlobal(QPointF(x, 5)),
                        Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(c->Splitter1, &event);
    };
    press(QEvent::MouseButtonPress, 2, Qt::LeftButton);
    press(QEvent::MouseMove, -38, Qt::LeftButton);
    QCOMPARE(c->PanelSpectr->width(), 161);
    press(QEvent::MouseButtonRelease, -38, Qt::NoButton);
    QCOMPARE(form->Layout().SpectrWidthBeforeDrag, 161);
    QCOMPARE(c->PanelSpectr->width(), 121);
    QCOMPARE(form->width(), 759);
    QCOMPARE(c->MainPanel->width(), mainWidth);
    QCOMPARE(c->ScrollPanel1->y(), c->Splitter2->y());

    // Widening takes room from the message area, down to its minimum.
    Drag(c->Splitter1, QPoint(2, 5), QPoint(200, 5));
    QCOMPARE(form->width(), 759);
    QCOMPARE(c->MainPanel->width(), 625);
    QCOMPARE(c->PanelSpectr->width(), 759 - 4 - 625);
  }

  void maximisedWindowKeepsItsWidth() {
    form->showMaximized();
    QTRY_VERIFY(form->isMaximized());
    const int width = form->width();
    Drag(c->Splitter1, QPoint(2, 5), QPoint(-38, 5));
    QCOMPARE(c->PanelSpectr->width(), 121);
    QCOMPARE(form->width(), width);
  }

  void waterfallHidesAndComesBackUnchanged() {
    form->Displays().N04800HzClick();
    c->mnuWaterfall->trigger();  // unchecks
    QVERIFY(c->PanelSpectr->isHidden());
    QVERIFY(c->Splitter1->isHidden());
    QCOMPARE(c->MainPanel->geometry().left(), 0);
    QCOMPARE(c->MainPanel->width(), 799);
    QCOMPARE(form->minimumWidth(), 625);
    QCOMPARE(c->ScrollPanel2->x(), 799 - 63);

    c->mnuWaterfall->trigger();
    QVERIFY(c->PanelSpectr->isVisible());
    QCOMPARE(c->PanelSpectr->geometry().left(), 0);
    QCOMPARE(c->PanelSpectr->width(), 161);
    QCOMPARE(c->Splitter1->x(), 161);
    QCOMPARE(form->Displays().WtfRange, 0);
    QVERIFY(c->N04800Hz->isChecked());
  }

  void spanItemsSetTheRange() {
    ModemDisplays& displays = form->Displays();
    QCOMPARE(displays.WtfRange, 1);
    c->N024000Hz->trigger();
    QCOMPARE(displays.WtfRange, 2);
    QVERIFY(c->N024000Hz->isChecked());
    QVERIFY(!c->N012000Hz->isChecked());
    c->N04800Hz->trigger();
    QCOMPARE(displays.WtfRange, 0);
    // The ruler shows the new span: its first label "- 4.5" sits at
    // round(H / 16.5 - 8), so a dark pixel appears in that row.
    const QImage ruler = c->RulerPaintBox->grab().toImage();
    const int y = qRound(c->RulerPaintBox->height() / 16.5 - 8);
    bool ink = false;
    for (int row = y; row < y + 12; ++row) {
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
    c->LedDisplay->SetPosition(20000);
    const QString path = QStringLiteral(ORME_TEST_OUTPUT "/mainwindow.png");
    QVERIFY(form->grab().save(path));
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
