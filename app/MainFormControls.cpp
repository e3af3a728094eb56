#include "app/MainFormControls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>

#include "app/Glyphs.h"
#include "app/TLedDisplay.h"
#include "app/TPaintBox.h"
#include "app/TPanel.h"
#include "app/TSplitter.h"

namespace {

const QColor Lime(0, 255, 0);
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);

QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void SetTextColor(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::ButtonText, color);
  w->setPalette(p);
}

QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

TPanel* Panel(QWidget* parent, const QColor& color, TBevel outer = TBevel::bvNone,
              TBevel inner = TBevel::bvNone) {
  auto* panel = new TPanel(parent, outer, inner);
  panel->SetColor(color);
  return panel;
}

QToolButton* FlatButton(QWidget* parent, const QString& caption, const QString& hint,
                        QRect geometry) {
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setGeometry(geometry);
  return button;
}

QPushButton* Button(QWidget* parent, const QString& caption, int x, int y, bool toggle) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(x, y, 80, 21);
  button->setCheckable(toggle);
  return button;
}

QLabel* Label(QWidget* parent, const QString& text, QPoint at, const QColor& color) {
  auto* label = new QLabel(text, parent);
  SetTextColor(label, color);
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

QAction* Item(QMenu* menu, const QString& caption, const QKeySequence& key = {}) {
  QAction* action = menu->addAction(caption);
  action->setShortcut(key);
  return action;
}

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

MainFormControls::MainFormControls(QMainWindow& form) {
  form.setFont(SansFont(11));
  form.resize(799, 287);  // the design size; the settings file restores the last bounds

  FormClient = Panel(&form, ButtonFace());
  form.setCentralWidget(FormClient);

  BuildMenus(form);
  BuildWaterfall();
  MainPanel = Panel(FormClient, Qt::black);
  MainPanel->setMinimumWidth(625);
  FormClient->SetAlign(PanelSpectr, TAlign::alLeft);
  FormClient->SetAlign(Splitter1, TAlign::alLeft);
  FormClient->SetAlign(MainPanel, TAlign::alClient);

  BuildTopBar();
  BuildBottom();
  BuildPanes();
  MainPanel->SetAlign(PanelTop, TAlign::alTop);
  MainPanel->SetAlign(PanelDebug, TAlign::alBottom);
  MainPanel->SetAlign(MemosPanel, TAlign::alClient);

  BuildStatusBar(form);
  FormClient->Realign();
}

void MainFormControls::BuildMenus(QMainWindow& form) {
  QMenuBar* bar = form.menuBar();
  bar->setFont(SansFont(11));

  mnuFile = bar->addMenu(QStringLiteral("File"));
  mnuOpenText = Item(mnuFile, QStringLiteral("Open Text..."));
  mnuOpenFile = Item(mnuFile, QStringLiteral("Open File.."));
  mnuFile->addSeparator();
  mnuSaveLog = Item(mnuFile, QStringLiteral("Save Log..."));
  mnuSaveLog->setEnabled(false);
  mnuAutoSaveLog = Item(mnuFile, QStringLiteral("Save Log On Exit"));
  mnuAutoSaveLog->setCheckable(true);
  mnuAutoSaveLog->setChecked(true);

  mnuOptions = bar->addMenu(QStringLiteral("Options"));
  mnuSettings = Item(mnuOptions, QStringLiteral("Settings..."), QKeySequence(Qt::Key_F4));
  mnuContactList = Item(mnuOptions, QStringLiteral("Contact List..."), QKeySequence(Qt::Key_F5));
  mnuAtnSetup = Item(mnuOptions, QStringLiteral("Autoanswer Setup..."), QKeySequence(Qt::Key_F6));
  mnuOptions->addSeparator();
  mnuWaterfall = Item(mnuOptions, QStringLiteral("Waterfall"), QKeySequence(Qt::CTRL | Qt::Key_W));
  mnuWaterfall->setCheckable(true);
  mnuWaterfall->setChecked(true);

  // No protocol item is checked until the stored protocol is applied.
  mnuProtocol = bar->addMenu(QStringLiteral("Protocol"));
  ProtocolItems = new QActionGroup(&form);
  mnuOrmel10 = RadioItem(mnuProtocol, ProtocolItems, QStringLiteral("Ormel v2.0"));
  mnuProtocol->addSeparator();
  mnuOrmel11 = RadioItem(mnuProtocol, ProtocolItems, QStringLiteral("Ormel v2.1"));
  mnuProtocol->addSeparator();
  mnuOrmel12 = RadioItem(mnuProtocol, ProtocolItems, QStringLiteral("Ormel v2.2"));
  mnuOrmel12->setEnabled(false);
  mnuProtocol->addSeparator();
  mnuMorse = RadioItem(mnuProtocol, ProtocolItems, QStringLiteral("Morse Code"));

  SMSPopupMenu = new QMenu(&form);
  SMSPopupMenu->setFont(SansFont(11));
  pmnuTransfer = Item(SMSPopupMenu, QStringLiteral("Transfer"));
  // Ctrl+Enter is either Enter key, the keypad's included.
  pmnuTransfer->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  pmnuTransferF9 = new QAction(QStringLiteral("Transfer"), &form);
  pmnuTransferF9->setShortcut(QKeySequence(Qt::Key_F9));
  Clear1 = Item(SMSPopupMenu, QStringLiteral("Clear"), QKeySequence(Qt::Key_Escape));

  SptctrPopupMenu = new QMenu(&form);
  SptctrPopupMenu->setFont(SansFont(11));
  SpanItems = new QActionGroup(&form);
  N024000Hz = RadioItem(SptctrPopupMenu, SpanItems, QStringLiteral("0..24000 Hz"));
  N012000Hz = RadioItem(SptctrPopupMenu, SpanItems, QStringLiteral("0..12000 Hz"));
  N04800Hz = RadioItem(SptctrPopupMenu, SpanItems, QStringLiteral("0..4800 Hz"));
  SptctrPopupMenu->addSeparator();
  pmnuSharpen = Item(SptctrPopupMenu, QStringLiteral("Sharpen"));
  pmnuSharpen->setCheckable(true);
  pmnuSharpen->setChecked(true);
}

void MainFormControls::BuildWaterfall() {
  PanelSpectr = Panel(FormClient, ButtonFace(), TBevel::bvLowered, TBevel::bvRaised);
  PanelSpectr->resize(161, PanelSpectr->height());
  PanelSpectr->setMinimumWidth(32);

  pbss = new TPaintBox(PanelSpectr);
  pbss->SetColor(Qt::black);  // the waterfall picture starts black
  SetTextColor(pbss, Lime);
  RulerPaintBox = new TPaintBox(PanelSpectr);
  RulerPaintBox->SetColor(ButtonFace());
  SetTextColor(RulerPaintBox, Qt::black);
  RulerPaintBox->resize(28, RulerPaintBox->height());
  for (TPaintBox* box : {pbss, RulerPaintBox}) {
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(box, &QWidget::customContextMenuRequested, box,
                     [this, box](QPoint at) { SptctrPopupMenu->popup(box->mapToGlobal(at)); });
  }
  PanelSpectr->SetAlign(RulerPaintBox, TAlign::alRight);
  PanelSpectr->SetAlign(pbss, TAlign::alClient);

  Splitter1 = new TSplitter(FormClient, false);
  Splitter1->resize(4, Splitter1->height());
}

void MainFormControls::BuildTopBar() {
  PanelTop = Panel(MainPanel, ButtonFace(), TBevel::bvRaised, TBevel::bvLowered);
  PanelTop->resize(PanelTop->width(), 33);
  SbOpenInBox = FlatButton(PanelTop, QStringLiteral("InBox"), QStringLiteral("Open InBox Folder"),
                           QRect(4, 5, 50, 23));
  SbLog = FlatButton(PanelTop, QStringLiteral("Log"), QStringLiteral("Show Log File"),
                     QRect(56, 5, 44, 23));
  SbLog->setEnabled(false);
  LblSimStab = Label(PanelTop, QStringLiteral("Simulation Stability"), QPoint(110, 10), Grey);
  SbCitation = FlatButton(PanelTop, QStringLiteral("Citation"), QString(), QRect(216, 5, 56, 23));
  LBLDisableAllCall = Label(PanelTop, QStringLiteral("Disable All Call"), QPoint(282, 10), Grey);

  Panel6 = Panel(PanelTop, ButtonFace());
  Panel6->resize(112, Panel6->height());
  sbTimeSync = FlatButton(Panel6, QStringLiteral("Sync"), QString(), QRect(2, 3, 56, 23));
  sbTimeSync->setIcon(Glyphs::Timer(true));
  sbTimeSync->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SbClearRx = FlatButton(Panel6, QStringLiteral("Clear"), QString(), QRect(60, 3, 50, 23));
  PanelTop->SetAlign(Panel6, TAlign::alRight);
}

void MainFormControls::BuildPanes() {
  MemosPanel = Panel(MainPanel, ButtonFace());

  MemoSMSFrom = new QTextEdit(MemosPanel);
  MemoSMSFrom->setReadOnly(true);
  MemoSMSFrom->setAcceptRichText(false);
  MemoSMSFrom->setFont(MonoFont(13));
  MemoSMSFrom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoSMSFrom->setMinimumHeight(30);
  {
    // The selection stays visible while the window has no focus.
    QPalette p = MemoSMSFrom->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    MemoSMSFrom->setPalette(p);
  }

  Splitter2 = new TSplitter(MemosPanel, true);
  Splitter2->resize(Splitter2->width(), 26);

  MemoSMS = new QPlainTextEdit(MemosPanel);
  MemoSMS->setFont(MonoFont(13));
  MemoSMS->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoSMS->setMinimumHeight(30);
  MemoSMS->resize(MemoSMS->width(), 30);
  MemoSMS->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(MemoSMS, &QWidget::customContextMenuRequested, MemoSMS,
                   [this](QPoint at) { SMSPopupMenu->popup(MemoSMS->mapToGlobal(at)); });
  // The transmit keys act while the transmit memo has the focus.
  for (QAction* action : {pmnuTransfer, pmnuTransferF9, Clear1}) {
    action->setShortcutContext(Qt::WidgetShortcut);
    MemoSMS->addAction(action);
  }

  MemosPanel->SetAlign(MemoSMS, TAlign::alBottom);
  MemosPanel->SetAlign(Splitter2, TAlign::alBottom);
  MemosPanel->SetAlign(MemoSMSFrom, TAlign::alClient);

  BuildAddressBar();
}

void MainFormControls::BuildAddressBar() {
  ScrollPanel1 = Panel(MemosPanel, ButtonFace());
  ScrollPanel1->resize(465, 26);
  const auto selector = [this](const QString& first, int x) {
    auto* list = new QComboBox(ScrollPanel1);
    list->addItem(first);
    list->setGeometry(x, 2, 105, 22);
    return list;
  };
  const QPixmap mark = Glyphs::KeyMark(6);
  LabelCallSign = Label(ScrollPanel1, QStringLiteral("CallSign:"), QPoint(4, 6), Qt::black);
  cbCallSign = selector(QStringLiteral("Unknown"), 50);
  ImageCs = Image(ScrollPanel1, mark, QRect(157, 10, 6, 6));
  LabelGroup = Label(ScrollPanel1, QStringLiteral("Group:"), QPoint(170, 6), Qt::black);
  cbGroup = selector(QStringLiteral("Each and All"), 206);
  ImageGr = Image(ScrollPanel1, mark, QRect(313, 10, 6, 6));
  LabelFor = Label(ScrollPanel1, QStringLiteral("For:"), QPoint(326, 6), Qt::black);
  cbFor = selector(QStringLiteral("Every One"), 348);
  ImageFr = Image(ScrollPanel1, mark, QRect(455, 10, 6, 6));
  for (QLabel* image : {ImageCs, ImageGr, ImageFr}) image->hide();

  ScrollPanel2 = Panel(MemosPanel, ButtonFace());
  ScrollPanel2->resize(61, 26);
  SbClearTx = FlatButton(ScrollPanel2, QStringLiteral("Clear"), QString(), QRect(4, 2, 53, 22));
}

void MainFormControls::BuildBottom() {
  PanelDebug = Panel(MainPanel, ButtonFace());
  PanelDebug->resize(PanelDebug->width(), 93);

  Panel2 = Panel(PanelDebug, ButtonFace());
  Panel2->resize(229, Panel2->height());
  for (int i = 0; i < 9; ++i) {
    SpeedButtons[i] = FlatButton(Panel2, QStringLiteral("T%1").arg(i + 1), QString(),
                                 QRect(3 + 25 * i, 3, 20, 17));
    SpeedButtons[i]->setAutoRaise(false);
  }
  Panel1 = Panel(Panel2, Qt::black, TBevel::bvLowered);
  Panel1->setGeometry(3, 24, 223, 66);
  BuildLevelPanel();

  Panel3 = Panel(PanelDebug, ButtonFace());
  ImageSnd = Image(Panel3, Glyphs::Speaker(19, Qt::black), QRect(48, 2, 19, 19));
  tbMain = new QSlider(Qt::Vertical, Panel3);
  tbMain->setRange(0, 255);
  tbMain->setInvertedAppearance(true);  // 0 at the top
  tbMain->setTickPosition(QSlider::TicksBothSides);
  tbMain->setTickInterval(64);
  tbMain->setValue(127);
  tbMain->setGeometry(44, 22, 28, 68);

  ControlPanel = Panel(PanelDebug, ButtonFace());
  ControlPanel->resize(290, ControlPanel->height());
  ProgressBar = new QProgressBar(ControlPanel);
  ProgressBar->setGeometry(0, 2, 289, 9);
  ProgressBar->setTextVisible(false);
  SbOpenText = Button(ControlPanel, QStringLiteral("Text"), 10, 14, false);
  SbOpenText->setToolTip(QStringLiteral("Open Text File"));
  SbOpenFile = Button(ControlPanel, QStringLiteral("File"), 105, 14, false);
  SbOpenFile->setToolTip(QStringLiteral("Open Data File"));
  BtnBeacon = Button(ControlPanel, QStringLiteral("Beacon"), 200, 14, true);
  BtnAutoanswer = Button(ControlPanel, QStringLiteral("Autoanswer"), 10, 40, true);
  BtnAllCall = Button(ControlPanel, QStringLiteral("All Call"), 105, 40, true);
  BtnTestTone = Button(ControlPanel, QStringLiteral("Test Tone"), 200, 40, true);
  BtnRX = Button(ControlPanel, QStringLiteral("RX"), 10, 66, true);
  BtnRX->setFont(SansFont(11, true));
  SetTextColor(BtnRX, QColor(45, 110, 200));
  btnPTT = Button(ControlPanel, QStringLiteral("PTT"), 105, 66, false);
  BtnTX = Button(ControlPanel, QStringLiteral("TX"), 200, 66, false);
  BtnTX->setFont(SansFont(11, true));

  PanelDebug->SetAlign(Panel2, TAlign::alLeft);
  PanelDebug->SetAlign(ControlPanel, TAlign::alRight);
  PanelDebug->SetAlign(Panel3, TAlign::alClient);
}

void MainFormControls::BuildLevelPanel() {
  LabelRX = Label(Panel1, QStringLiteral("RX"), QPoint(8, 3), Grey);
  LabelRX->setFont(SansFont(15, true));
  LabelRX->adjustSize();
  LabelTX = Label(Panel1, QStringLiteral("TX"), QPoint(8, 3), Red);
  LabelTX->setFont(SansFont(15, true));
  LabelTX->adjustSize();
  LabelTX->hide();
  imgFrs = Image(Panel1, Glyphs::Lamp(11, QColor(255, 160, 0)), QRect(33, 7, 11, 11));
  imgSync = Image(Panel1, Glyphs::Lamp(11, Lime), QRect(45, 7, 11, 11));
  imgFrs->hide();
  imgSync->hide();

  LedDisplay = new TLedDisplay(Panel1);
  LedDisplay->setGeometry(58, 5, 100, 14);
  LedDisplay->SetOrientation(TLedDisplayOrientation::loHorizontal);
  LedDisplay->SetCtl3D(false);
  LedDisplay->SetSpacing(0);
  LedDisplay->SetMax(32767);
  LedDisplay->SetBlockACount(18);
  LedDisplay->SetBlockBCount(5);
  LedDisplay->SetBlockCCount(2);

  // The "off" image lies behind the "on" one at the same place.
  ImageNoAWS = Image(Panel1, Glyphs::SpeakerOff(16), QRect(14, 26, 16, 16));
  ImageAWS = Image(Panel1, Glyphs::Speaker(16, Lime), QRect(14, 26, 16, 16));
  ImageAWS->setAutoFillBackground(true);
  LabelProtoName = Label(Panel1, QStringLiteral("Not Selected !"), QPoint(36, 22), Lime);
  LabelProtoName->setFont(SansFont(11, true));
  LabelProtoName->adjustSize();
  LabelPTTControl = Label(Panel1, QStringLiteral("PTT  :  OFF"), QPoint(36, 36), Lime);
  LabelSBVol = Label(Panel1, QStringLiteral("Volume : 000"), QPoint(36, 50), Lime);

  VectorPaintBox = new TPaintBox(Panel1);
  VectorPaintBox->SetColor(Qt::black);
  VectorPaintBox->setGeometry(Panel1->InnerRect().right() + 1 - 64, 1, 64, 64);
}

void MainFormControls::BuildStatusBar(QMainWindow& form) {
  QStatusBar* bar = form.statusBar();
  bar->setFont(SansFont(11));
  const int widths[] = {220, 204};  // pixels
  for (int i = 0; i < 2; ++i) {
    StatusPanels[i] = new QLabel(bar);
    StatusPanels[i]->setFixedWidth(widths[i]);
    StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(StatusPanels[i]);
  }
}
