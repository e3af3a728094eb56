/*
 * Builds the main window's widgets in code: the constructor makes the central panel and calls the
 * Build steps in a fixed order. Each step creates child widgets and stores their pointers in
 * grouped members (Layout, Editing, Messages, Addressing, Transmit, Audio, Displays, Decoder) for
 * the rest of the program to use. Placement uses absolute geometry inside a panel plus the TPanel
 * alignments, applied once at the end by Realign. The order matters: BuildPanes attaches actions
 * made in BuildMenus, and the form-level alignments name panels the earlier steps made.
 */
#include "app/MainFormControls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "app/Glyphs.h"
#include "devices/TMixerControl.h"
#include "widgets/FontColor.h"
#include "widgets/TColorButton.h"
#include "widgets/TFittedLabel.h"
#include "widgets/TLazyFileDialog.h"
#include "widgets/TLedDisplay.h"
#include "widgets/TPaintBox.h"
#include "widgets/TPanel.h"
#include "widgets/TSplitter.h"

namespace {

// Lime is the colour for "on" and readouts (waterfall text, sync lamp, speaker, level labels),
// Grey for labels at rest, and Red for the "TX" label.
const QColor Lime(0, 255, 0);
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);

// Sizes are set in pixels, not points, so text keeps the same height relative to the fixed pixel
// geometries used throughout.
QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Read from the application palette at each call, so a panel keeps the colour the palette had when
// that panel was built.
QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

// Both bevels default to none, giving a flat panel of the given colour.
TPanel* Panel(QWidget* parent, const QColor& color, TBevel outer = TBevel::bvNone,
              TBevel inner = TBevel::bvNone) {
  auto* panel = new TPanel(parent, outer, inner);
  panel->SetColor(color);
  return panel;
}

// Auto-raise leaves the button flat until the pointer is over it; the geometry is absolute within
// the parent.
QToolButton* FlatButton(QWidget* parent, const QString& caption, const QString& hint,
                        QRect geometry) {
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setGeometry(geometry);
  return button;
}

// Every such button is 80 by 21 pixels at the given corner; toggle makes it checkable so it stays
// down until pressed again.
QPushButton* Button(QWidget* parent, const QString& caption, int x, int y, bool toggle) {
  auto* button = new TColorButton(caption, parent);
  button->setGeometry(x, y, 80, 21);
  button->setCheckable(toggle);
  return button;
}

// Sized to fit the text in the font the label has now; a caller that changes the font afterwards
// must call adjustSize again.
QLabel* Label(QWidget* parent, const QString& text, QPoint at, const QColor& color) {
  auto* label = new QLabel(text, parent);
  SetFontColor(label, color);
  label->move(at);
  label->adjustSize();
  return label;
}

QLabel* Image(QWidget* parent, const QPixmap& picture, QRect geometry) {
  auto* image = new QLabel(parent);
  image->setPixmap(picture);
  image->setGeometry(geometry);
  return image;
}

// An empty key sequence, the default, leaves the item with no shortcut.
QAction* Item(QMenu* menu, const QString& caption, const QKeySequence& key = {}) {
  QAction* action = menu->addAction(caption);
  action->setShortcut(key);
  return action;
}

// The group is exclusive by Qt's default, so checking one item unchecks the others in the same
// group.
QAction* RadioItem(QMenu* menu, QActionGroup* group, const QString& caption) {
  QAction* action = Item(menu, caption);
  action->setCheckable(true);
  group->addAction(action);
  return action;
}

}  // namespace

QFont SansFont(int pixels, bool bold) {
  return PixelFont(QStringLiteral("Liberation Sans"), pixels, bold);
}

QFont MonoFont(int pixels) { return PixelFont(QStringLiteral("Liberation Mono"), pixels, false); }

// Only the central panel exists before BuildMenus; PanelSpectr and Splitter1 must exist
// (BuildWaterfall) before they are aligned below, and MainPanel takes whatever room they leave.
MainFormControls::MainFormControls(QMainWindow& form) {
  form.setFont(SansFont(11));
  form.resize(799, 287);  // the design size; the settings file restores the last bounds

  Layout.FormClient = Panel(&form, ButtonFace());
  form.setCentralWidget(Layout.FormClient);

  BuildMenus(form);
  BuildWaterfall();
  Layout.MainPanel = Panel(Layout.FormClient, Qt::black);
  Layout.MainPanel->setMinimumWidth(625);
  Layout.FormClient->SetAlign(Layout.PanelSpectr, TAlign::alLeft);
  Layout.FormClient->SetAlign(Layout.Splitter1, TAlign::alLeft);
  Layout.FormClient->SetAlign(Layout.MainPanel, TAlign::alClient);

  // The top bar, bottom strip and panes all go into MainPanel, so MainPanel must be made before
  // these calls.
  BuildTopBar();
  BuildBottom();
  BuildPanes();
  Layout.MainPanel->SetAlign(Layout.PanelTop, TAlign::alTop);
  Layout.MainPanel->SetAlign(Layout.PanelDebug, TAlign::alBottom);
  Layout.MainPanel->SetAlign(Layout.MemosPanel, TAlign::alClient);

  BuildStatusBar(form);
  BuildComponents(form);
  // One realign after every child has its alignment, so the layout is computed with all panels in
  // place.
  Layout.FormClient->Realign();
}

void MainFormControls::BuildMenus(QMainWindow& form) {
  QMenuBar* bar = form.menuBar();
  bar->setFont(SansFont(11));

  Layout.mnuFile = bar->addMenu(QStringLiteral("File"));
  Editing.mnuOpenText = Item(Layout.mnuFile, QStringLiteral("Open Text..."));
  Editing.mnuOpenFile = Item(Layout.mnuFile, QStringLiteral("Open File.."));
  Layout.mnuFile->addSeparator();
  Editing.mnuSaveLog = Item(Layout.mnuFile, QStringLiteral("Save Log..."));
  // Save Log starts disabled, as does the Log button in the top bar.
  Editing.mnuSaveLog->setEnabled(false);
  Messages.mnuAutoSaveLog = Item(Layout.mnuFile, QStringLiteral("Save Log On Exit"));
  Messages.mnuAutoSaveLog->setCheckable(true);
  Messages.mnuAutoSaveLog->setChecked(true);

  Layout.mnuOptions = bar->addMenu(QStringLiteral("Options"));
  Layout.mnuSettings =
      Item(Layout.mnuOptions, QStringLiteral("Settings..."), QKeySequence(Qt::Key_F4));
  Editing.mnuContactList =
      Item(Layout.mnuOptions, QStringLiteral("Contact List..."), QKeySequence(Qt::Key_F5));
  Addressing.mnuAtnSetup =
      Item(Layout.mnuOptions, QStringLiteral("Autoanswer Setup..."), QKeySequence(Qt::Key_F6));
  Layout.mnuOptions->addSeparator();
  Layout.mnuWaterfall =
      Item(Layout.mnuOptions, QStringLiteral("Waterfall"), QKeySequence(Qt::CTRL | Qt::Key_W));
  Layout.mnuWaterfall->setCheckable(true);
  Layout.mnuWaterfall->setChecked(true);

  // No protocol item is checked until the stored protocol is applied.
  Addressing.mnuProtocol = bar->addMenu(QStringLiteral("Protocol"));
  // Owned by the form, so the group outlives the menu build and keeps the four protocol items
  // exclusive.
  Addressing.ProtocolItems = new QActionGroup(&form);
  Addressing.mnuOrmel10 =
      RadioItem(Addressing.mnuProtocol, Addressing.ProtocolItems, QStringLiteral("Ormel v2.0"));
  Addressing.mnuProtocol->addSeparator();
  Addressing.mnuOrmel11 =
      RadioItem(Addressing.mnuProtocol, Addressing.ProtocolItems, QStringLiteral("Ormel v2.1"));
  Addressing.mnuProtocol->addSeparator();
  Addressing.mnuOrmel12 =
      RadioItem(Addressing.mnuProtocol, Addressing.ProtocolItems, QStringLiteral("Ormel v2.2"));
  // Ormel v2.2 is shown but cannot be chosen.
  Addressing.mnuOrmel12->setEnabled(false);
  Addressing.mnuProtocol->addSeparator();
  Addressing.mnuMorse =
      RadioItem(Addressing.mnuProtocol, Addressing.ProtocolItems, QStringLiteral("Morse Code"));

  Editing.SMSPopupMenu = new QMenu(&form);
  Editing.SMSPopupMenu->setFont(SansFont(11));
  Transmit.pmnuTransfer = Item(Editing.SMSPopupMenu, QStringLiteral("Transfer"));
  // Ctrl+Enter is either Enter key, the keypad's included.
  Transmit.pmnuTransfer->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  // This second Transfer action is in no menu; it only gives F9, and it acts through the transmit
  // memo that BuildPanes adds it to.
  Transmit.pmnuTransferF9 = new QAction(QStringLiteral("Transfer"), &form);
  Transmit.pmnuTransferF9->setShortcut(QKeySequence(Qt::Key_F9));
  // Escape clears only while the transmit memo has the focus, because of the shortcut context set
  // in BuildPanes.
  Editing.Clear1 =
      Item(Editing.SMSPopupMenu, QStringLiteral("Clear"), QKeySequence(Qt::Key_Escape));

  Displays.SptctrPopupMenu = new QMenu(&form);
  Displays.SptctrPopupMenu->setFont(SansFont(11));
  // No span is checked here; the three span items only exclude one another.
  Displays.SpanItems = new QActionGroup(&form);
  Displays.N024000Hz =
      RadioItem(Displays.SptctrPopupMenu, Displays.SpanItems, QStringLiteral("0..24000 Hz"));
  Displays.N012000Hz =
      RadioItem(Displays.SptctrPopupMenu, Displays.SpanItems, QStringLiteral("0..12000 Hz"));
  Displays.N04800Hz =
      RadioItem(Displays.SptctrPopupMenu, Displays.SpanItems, QStringLiteral("0..4800 Hz"));
  Displays.SptctrPopupMenu->addSeparator();
  // Sharpen starts checked.
  Displays.pmnuSharpen = Item(Displays.SptctrPopupMenu, QStringLiteral("Sharpen"));
  Displays.pmnuSharpen->setCheckable(true);
  Displays.pmnuSharpen->setChecked(true);
}

void MainFormControls::BuildWaterfall() {
  Layout.PanelSpectr = Panel(Layout.FormClient, ButtonFace(), TBevel::bvLowered, TBevel::bvRaised);
  // The waterfall starts 161 pixels wide and can be dragged down to 32 but no narrower.
  Layout.PanelSpectr->resize(161, Layout.PanelSpectr->height());
  Layout.PanelSpectr->setMinimumWidth(32);

  Displays.pbss = new TPaintBox(Layout.PanelSpectr);
  Displays.pbss->SetColor(Qt::black);  // the waterfall picture starts black
  SetFontColor(Displays.pbss, Lime);
  Displays.RulerPaintBox = new TPaintBox(Layout.PanelSpectr);
  Displays.RulerPaintBox->SetColor(ButtonFace());
  SetFontColor(Displays.RulerPaintBox, Qt::black);
  Displays.RulerPaintBox->resize(28, Displays.RulerPaintBox->height());
  // The waterfall and its ruler share one popup menu, shown where the right click happened.
  for (TPaintBox* box : {Displays.pbss, Displays.RulerPaintBox}) {
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    // The box is the connection's context, so the connection goes when that box does.
    QObject::connect(box, &QWidget::customContextMenuRequested, box, [this, box](QPoint at) {
      Displays.SptctrPopupMenu->popup(box->mapToGlobal(at));
    });
  }
  Layout.PanelSpectr->SetAlign(Displays.RulerPaintBox, TAlign::alRight);
  Layout.PanelSpectr->SetAlign(Displays.pbss, TAlign::alClient);

  Layout.Splitter1 = new TSplitter(Layout.FormClient, false);
  Layout.Splitter1->resize(4, Layout.Splitter1->height());
}

void MainFormControls::BuildTopBar() {
  Layout.PanelTop = Panel(Layout.MainPanel, ButtonFace(), TBevel::bvRaised, TBevel::bvLowered);
  // The top bar is 33 pixels high, room for the 23-pixel buttons placed at y 5.
  Layout.PanelTop->resize(Layout.PanelTop->width(), 33);
  Editing.SbOpenInBox = FlatButton(Layout.PanelTop, QStringLiteral("InBox"),
                                   QStringLiteral("Open InBox Folder"), QRect(4, 5, 50, 23));
  Editing.SbLog = FlatButton(Layout.PanelTop, QStringLiteral("Log"),
                             QStringLiteral("Show Log File"), QRect(56, 5, 44, 23));
  Editing.SbLog->setEnabled(false);
  Addressing.LblSimStab =
      Label(Layout.PanelTop, QStringLiteral("Simulation Stability"), QPoint(110, 10), Grey);
  Editing.SbCitation =
      FlatButton(Layout.PanelTop, QStringLiteral("Citation"), QString(), QRect(216, 5, 56, 23));
  Addressing.LBLDisableAllCall =
      Label(Layout.PanelTop, QStringLiteral("Disable All Call"), QPoint(282, 10), Grey);

  // Sync and Clear sit on their own right-aligned panel, so they keep to the right edge however
  // wide the bar becomes.
  Layout.Panel6 = Panel(Layout.PanelTop, ButtonFace());
  Layout.Panel6->resize(112, Layout.Panel6->height());
  Addressing.sbTimeSync =
      FlatButton(Layout.Panel6, QStringLiteral("Sync"), QString(), QRect(2, 3, 56, 23));
  // Starts with the "clock agrees" glyph; it changes only when other code sets a different icon.
  Addressing.sbTimeSync->setIcon(Glyphs::Timer(true));
  Addressing.sbTimeSync->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Editing.SbClearRx =
      FlatButton(Layout.Panel6, QStringLiteral("Clear"), QString(), QRect(60, 3, 50, 23));
  Layout.PanelTop->SetAlign(Layout.Panel6, TAlign::alRight);
}

void MainFormControls::BuildPanes() {
  Layout.MemosPanel = Panel(Layout.MainPanel, ButtonFace());

  // The receive memo is read-only and plain text, so received text is never taken as markup.
  Messages.MemoSMSFrom = new QTextEdit(Layout.MemosPanel);
  Messages.MemoSMSFrom->setReadOnly(true);
  Messages.MemoSMSFrom->setAcceptRichText(false);
  Messages.MemoSMSFrom->setFont(MonoFont(13));
  Messages.MemoSMSFrom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Messages.MemoSMSFrom->setMinimumHeight(30);
  {
    // The selection stays visible while the window has no focus.
    QPalette p = Messages.MemoSMSFrom->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    Messages.MemoSMSFrom->setPalette(p);
  }

  Layout.Splitter2 = new TSplitter(Layout.MemosPanel, true);
  Layout.Splitter2->resize(Layout.Splitter2->width(), 26);

  // The transmit memo starts 30 pixels high, its minimum, with the splitter above it to make it
  // taller.
  Editing.MemoSMS = new QPlainTextEdit(Layout.MemosPanel);
  Editing.MemoSMS->setFont(MonoFont(13));
  Editing.MemoSMS->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Editing.MemoSMS->setMinimumHeight(30);
  Editing.MemoSMS->resize(Editing.MemoSMS->width(), 30);
  Editing.MemoSMS->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(
      Editing.MemoSMS, &QWidget::customContextMenuRequested, Editing.MemoSMS,
      [this](QPoint at) { Editing.SMSPopupMenu->popup(Editing.MemoSMS->mapToGlobal(at)); });
  // The transmit keys act while the transmit memo has the focus.
  for (QAction* action : {Transmit.pmnuTransfer, Transmit.pmnuTransferF9, Editing.Clear1}) {
    // With the widget context the Transfer, F9 and Clear shortcuts fire only while the transmit
    // memo has the focus; they are added to the memo so that it sees them at all.
    action->setShortcutContext(Qt::WidgetShortcut);
    Editing.MemoSMS->addAction(action);
  }

  // The transmit memo and the splitter take the bottom of the panes, and the receive memo fills
  // what is left above them.
  Layout.MemosPanel->SetAlign(Editing.MemoSMS, TAlign::alBottom);
  Layout.MemosPanel->SetAlign(Layout.Splitter2, TAlign::alBottom);
  Layout.MemosPanel->SetAlign(Messages.MemoSMSFrom, TAlign::alClient);

  // Needs MemosPanel, made at the start of this method.
  BuildAddressBar();
}

void MainFormControls::BuildAddressBar() {
  Layout.ScrollPanel1 = Panel(Layout.MemosPanel, ButtonFace());
  Layout.ScrollPanel1->resize(465, 26);
  // Each list starts with one entry, is 105 pixels wide and sits at y 2 in the 26-pixel bar.
  const auto selector = [this](const QString& first, int x) {
    auto* list = new QComboBox(Layout.ScrollPanel1);
    list->addItem(first);
    list->setGeometry(x, 2, 105, 22);
    return list;
  };
  // One 6-pixel mark image serves all three places.
  const QPixmap mark = Glyphs::KeyMark(6);
  Addressing.LabelCallSign =
      Label(Layout.ScrollPanel1, QStringLiteral("CallSign:"), QPoint(4, 6), Qt::black);
  Addressing.cbCallSign = selector(QStringLiteral("Unknown"), 50);
  // Each mark goes 2 pixels past the end of its list: 50 + 105 = 155, so the mark is at 157;
  // likewise 313 after 206 and 455 after 348.
  Addressing.ImageCs = Image(Layout.ScrollPanel1, mark, QRect(157, 10, 6, 6));
  Addressing.LabelGroup =
      Label(Layout.ScrollPanel1, QStringLiteral("Group:"), QPoint(170, 6), Qt::black);
  Addressing.cbGroup = selector(QStringLiteral("Each and All"), 206);
  Addressing.ImageGr = Image(Layout.ScrollPanel1, mark, QRect(313, 10, 6, 6));
  Addressing.LabelFor =
      Label(Layout.ScrollPanel1, QStringLiteral("For:"), QPoint(326, 6), Qt::black);
  Addressing.cbFor = selector(QStringLiteral("Every One"), 348);
  Addressing.ImageFr = Image(Layout.ScrollPanel1, mark, QRect(455, 10, 6, 6));
  // The marks start hidden; other code shows them.
  for (QLabel* image : {Addressing.ImageCs, Addressing.ImageGr, Addressing.ImageFr}) image->hide();

  Layout.ScrollPanel2 = Panel(Layout.MemosPanel, ButtonFace());
  Layout.ScrollPanel2->resize(61, 26);
  Editing.SbClearTx =
      FlatButton(Layout.ScrollPanel2, QStringLiteral("Clear"), QString(), QRect(4, 2, 53, 22));
}

void MainFormControls::BuildBottom() {
  Layout.PanelDebug = Panel(Layout.MainPanel, ButtonFace());
  Layout.PanelDebug->resize(Layout.PanelDebug->width(), 93);

  Layout.Panel2 = Panel(Layout.PanelDebug, ButtonFace());
  Layout.Panel2->resize(229, Layout.Panel2->height());
  // Nine buttons T1 to T9 at x = 3 + 25 * i, 20 wide: T1 at 3 and T9 at 203, ending at 223, inside
  // the 229-pixel panel.
  for (int i = 0; i < 9; ++i) {
    Editing.SpeedButtons[i] = FlatButton(Layout.Panel2, QStringLiteral("T%1").arg(i + 1), QString(),
                                         QRect(3 + 25 * i, 3, 20, 17));
    // Unlike the other flat buttons these always show a raised face.
    Editing.SpeedButtons[i]->setAutoRaise(false);
  }
  // The black level panel lies below the T buttons: 3 + 17 = 20 for the buttons, then the panel
  // from 24.
  Layout.Panel1 = Panel(Layout.Panel2, Qt::black, TBevel::bvLowered);
  Layout.Panel1->setGeometry(3, 24, 223, 66);
  BuildLevelPanel();

  Layout.Panel3 = Panel(Layout.PanelDebug, ButtonFace());
  Editing.ImageSnd = Image(Layout.Panel3, Glyphs::Speaker(19, Qt::black), QRect(48, 2, 19, 19));
  Editing.tbMain = new QSlider(Qt::Vertical, Layout.Panel3);
  // Full range 0 to 255, starting at 127, the middle; ticks every 64 on both sides.
  Editing.tbMain->setRange(0, 255);
  Editing.tbMain->setInvertedAppearance(true);  // 0 at the top
  Editing.tbMain->setTickPosition(QSlider::TicksBothSides);
  Editing.tbMain->setTickInterval(64);
  Editing.tbMain->setValue(127);
  Editing.tbMain->setGeometry(44, 22, 28, 68);

  Layout.ControlPanel = Panel(Layout.PanelDebug, ButtonFace());
  Layout.ControlPanel->resize(290, Layout.ControlPanel->height());
  // The progress bar runs along the top of the 290-pixel control panel, above the buttons at y 14.
  Transmit.ProgressBar = new QProgressBar(Layout.ControlPanel);
  Transmit.ProgressBar->setGeometry(0, 2, 289, 9);
  Transmit.ProgressBar->setTextVisible(false);
  // The control buttons form a 3 by 3 grid: columns at x 10, 105 and 200 (95 apart, 80 wide) and
  // rows at y 14, 40 and 66 (26 apart, 21 high).
  Editing.SbOpenText = Button(Layout.ControlPanel, QStringLiteral("Text"), 10, 14, false);
  Editing.SbOpenText->setToolTip(QStringLiteral("Open Text File"));
  Editing.SbOpenFile = Button(Layout.ControlPanel, QStringLiteral("File"), 105, 14, false);
  Editing.SbOpenFile->setToolTip(QStringLiteral("Open Data File"));
  Transmit.BtnBeacon = Button(Layout.ControlPanel, QStringLiteral("Beacon"), 200, 14, true);
  Addressing.BtnAutoanswer =
      Button(Layout.ControlPanel, QStringLiteral("Autoanswer"), 10, 40, true);
  Addressing.BtnAllCall = Button(Layout.ControlPanel, QStringLiteral("All Call"), 105, 40, true);
  Transmit.BtnTestTone = Button(Layout.ControlPanel, QStringLiteral("Test Tone"), 200, 40, true);
  Audio.BtnRX = Button(Layout.ControlPanel, QStringLiteral("RX"), 10, 66, true);
  Audio.BtnRX->setFont(SansFont(11, true));
  SetFontColor(Audio.BtnRX, QColor(45, 110, 200));
  Transmit.btnPTT = Button(Layout.ControlPanel, QStringLiteral("PTT"), 105, 66, false);
  Transmit.BtnTX = Button(Layout.ControlPanel, QStringLiteral("TX"), 200, 66, false);
  Transmit.BtnTX->setFont(SansFont(11, true));

  // The T buttons and level panel keep the left side and the control buttons the right; the volume
  // slider panel fills the middle.
  Layout.PanelDebug->SetAlign(Layout.Panel2, TAlign::alLeft);
  Layout.PanelDebug->SetAlign(Layout.ControlPanel, TAlign::alRight);
  Layout.PanelDebug->SetAlign(Layout.Panel3, TAlign::alClient);
}

void MainFormControls::BuildLevelPanel() {
  Audio.LabelRX = Label(Layout.Panel1, QStringLiteral("RX"), QPoint(8, 3), Grey);
  // Resized again because Label sized it for the font it had before.
  Audio.LabelRX->setFont(SansFont(15, true));
  Audio.LabelRX->adjustSize();
  // "TX" covers "RX" while the transmitter is keyed: it paints the panel's
  // black over all of the other label, not only its own glyphs.
  Transmit.LabelTX = Label(Layout.Panel1, QStringLiteral("TX"), QPoint(8, 3), Red);
  Transmit.LabelTX->setFont(SansFont(15, true));
  Transmit.LabelTX->adjustSize();
  // TX is made at least as wide and as tall as RX, so it covers all of RX when shown at the same
  // point.
  Transmit.LabelTX->resize(Transmit.LabelTX->size().expandedTo(Audio.LabelRX->size()));
  Transmit.LabelTX->setAutoFillBackground(true);
  Transmit.LabelTX->hide();
  // Both lamps start hidden, to be shown by the decoder's state.
  Decoder.imgFrs =
      Image(Layout.Panel1, Glyphs::Lamp(11, QColor(255, 160, 0)), QRect(33, 7, 11, 11));
  Decoder.imgSync = Image(Layout.Panel1, Glyphs::Lamp(11, Lime), QRect(45, 7, 11, 11));
  Decoder.imgFrs->hide();
  Decoder.imgSync->hide();

  Displays.LedDisplay = new TLedDisplay(Layout.Panel1);
  Displays.LedDisplay->setGeometry(58, 5, 100, 14);
  Displays.LedDisplay->SetOrientation(TLedDisplayOrientation::loHorizontal);
  Displays.LedDisplay->SetCtl3D(false);
  Displays.LedDisplay->SetSpacing(0);
  Displays.LedDisplay->SetMax(32767);
  Displays.LedDisplay->SetBlockACount(18);
  Displays.LedDisplay->SetBlockBCount(5);
  Displays.LedDisplay->SetBlockCCount(2);

  // The "off" image lies behind the "on" one at the same place.
  Editing.ImageNoAWS = Image(Layout.Panel1, Glyphs::SpeakerOff(16), QRect(14, 26, 16, 16));
  // Filling its background makes the "on" image hide the "off" one fully while shown, not only
  // where its own pixels are drawn.
  Editing.ImageAWS = Image(Layout.Panel1, Glyphs::Speaker(16, Lime), QRect(14, 26, 16, 16));
  Editing.ImageAWS->setAutoFillBackground(true);
  Addressing.LabelProtoName =
      Label(Layout.Panel1, QStringLiteral("Not Selected !"), QPoint(36, 22), Lime);
  Addressing.LabelProtoName->setFont(SansFont(11, true));
  Addressing.LabelProtoName->adjustSize();
  // The 64-pixel vector display ends at the panel's inner right edge; if that edge is at x 221,
  // the display starts at 158.
  const int vectorLeft = Layout.Panel1->InnerRect().right() + 1 - 64;  // pixels
  // The port's name and what became of it may be longer than the room up
  // to the vector display: the label shows what fits, and the rest in its
  // tool tip.
  Transmit.LabelPTTControl = new TFittedLabel(QStringLiteral("PTT  :  OFF"), Layout.Panel1);
  SetFontColor(Transmit.LabelPTTControl, Lime);
  // The label runs from x 36 to 2 pixels short of the vector display: with the display at 158 it
  // is 120 pixels wide.
  Transmit.LabelPTTControl->setGeometry(36, 36, vectorLeft - 2 - 36,
                                        Transmit.LabelPTTControl->sizeHint().height());
  // Volume sits at y 50, below the PTT label at 36 and the protocol name at 22.
  Editing.LabelSBVol = Label(Layout.Panel1, QStringLiteral("Volume : 000"), QPoint(36, 50), Lime);

  Displays.VectorPaintBox = new TPaintBox(Layout.Panel1);
  Displays.VectorPaintBox->SetColor(Qt::black);
  Displays.VectorPaintBox->setGeometry(vectorLeft, 1, 64, 64);
}

void MainFormControls::BuildStatusBar(QMainWindow& form) {
  QStatusBar* bar = form.statusBar();
  bar->setFont(SansFont(11));
  // Fixed widths of the two status panels, in the order they appear.
  const int widths[] = {220, 204};  // pixels
  for (int i = 0; i < 2; ++i) {
    // Added as ordinary status bar widgets, so a temporary status bar message covers them while it
    // shows.
    Audio.StatusPanels[i] = new QLabel(bar);
    Audio.StatusPanels[i]->setFixedWidth(widths[i]);
    Audio.StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(Audio.StatusPanels[i]);
  }
}

void MainFormControls::BuildComponents(QMainWindow& form) {
  // The mixer and the beacon timer are owned by the form; the timer is not started here.
  Editing.Mixer1 = new TMixerControl(&form);
  Transmit.BeaconTimer = new QTimer(&form);

  // Their folders are set at start, once the message folders exist; each
  // dialog itself is made when it is first shown.
  Editing.OpenDialog = new TLazyFileDialog(&form, [](QFileDialog& dialog) {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
  });
  // A new dialog for each call, so the log and the save dialogs share this setup but are two
  // separate dialogs.
  const auto textFiles = [&form] {
    return new TLazyFileDialog(&form, [](QFileDialog& dialog) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setNameFilter(QStringLiteral("Text Files (*.txt)"));
      dialog.setDefaultSuffix(QStringLiteral("txt"));
      // It asks before overwriting, as Qt's save dialogs do.
    });
  };
  Editing.SaveLogDialog = textFiles();
  Editing.SaveDialog = textFiles();
}
