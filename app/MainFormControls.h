#pragma once

// Every control of the main window under the name the rest of the program
// knows it by, and the window's definition: panels, sizes, fonts, colours,
// captions, hints, initial states, the menus and the popups. Built once by
// TMainModemForm; the collaborators that give the controls behaviour hold a
// reference to it. The widgets belong to the window (Qt parent ownership).

#include <QFont>
#include <array>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTextEdit;
class QToolButton;
class TLedDisplay;
class TPaintBox;
class TPanel;
class TSplitter;

// Fonts nearest to the window's own, sized by character height in pixels:
// Liberation Sans for MS Sans Serif and Arial, Liberation Mono (with
// Cyrillic) for Courier New.
QFont SansFont(int pixels, bool bold = false);
QFont MonoFont(int pixels);

struct MainFormControls {
  explicit MainFormControls(QMainWindow& form);

  // The window's inside below the menu: waterfall, its splitter, the rest.
  TPanel* FormClient;

  // Menus.
  QMenu* mnuFile;
  QAction* mnuOpenText;
  QAction* mnuOpenFile;
  QAction* mnuSaveLog;
  QAction* mnuAutoSaveLog;
  QMenu* mnuOptions;
  QAction* mnuSettings;
  QAction* mnuContactList;
  QAction* mnuAtnSetup;
  QAction* mnuWaterfall;
  QMenu* mnuProtocol;
  QActionGroup* ProtocolItems;
  QAction* mnuOrmel10;
  QAction* mnuOrmel11;
  QAction* mnuOrmel12;
  QAction* mnuMorse;
  QMenu* SMSPopupMenu;
  QAction* pmnuTransfer;
  QAction* pmnuTransferF9;  // not in the menu: only its key F9 acts
  QAction* Clear1;
  QMenu* SptctrPopupMenu;
  QActionGroup* SpanItems;
  QAction* N024000Hz;
  QAction* N012000Hz;
  QAction* N04800Hz;
  QAction* pmnuSharpen;

  // Waterfall.
  TPanel* PanelSpectr;
  TPaintBox* pbss;
  TPaintBox* RulerPaintBox;
  TSplitter* Splitter1;

  // Status bar panels 0 and 1.
  std::array<QLabel*, 2> StatusPanels;

  TPanel* MainPanel;

  // Top bar.
  TPanel* PanelTop;
  QToolButton* SbOpenInBox;
  QToolButton* SbLog;
  QLabel* LblSimStab;
  QToolButton* SbCitation;
  QLabel* LBLDisableAllCall;
  TPanel* Panel6;
  QToolButton* sbTimeSync;
  QToolButton* SbClearRx;

  // The two message panes and the bar between them.
  TPanel* MemosPanel;
  QTextEdit* MemoSMSFrom;
  TSplitter* Splitter2;
  QPlainTextEdit* MemoSMS;
  TPanel* ScrollPanel1;
  QLabel* LabelCallSign;
  QComboBox* cbCallSign;
  QLabel* ImageCs;
  QLabel* LabelGroup;
  QComboBox* cbGroup;
  QLabel* ImageGr;
  QLabel* LabelFor;
  QComboBox* cbFor;
  QLabel* ImageFr;
  TPanel* ScrollPanel2;
  QToolButton* SbClearTx;

  // Bottom part.
  TPanel* PanelDebug;
  TPanel* Panel2;
  std::array<QToolButton*, 9> SpeedButtons;  // SpeedButton1 .. SpeedButton9
  TPanel* Panel1;
  QLabel* LabelRX;
  QLabel* LabelTX;
  QLabel* imgFrs;
  QLabel* imgSync;
  TLedDisplay* LedDisplay;
  QLabel* ImageNoAWS;
  QLabel* ImageAWS;
  QLabel* LabelProtoName;
  QLabel* LabelPTTControl;
  QLabel* LabelSBVol;
  TPaintBox* VectorPaintBox;
  TPanel* Panel3;
  QLabel* ImageSnd;
  QSlider* tbMain;
  TPanel* ControlPanel;
  QProgressBar* ProgressBar;
  QPushButton* SbOpenText;
  QPushButton* SbOpenFile;
  QPushButton* BtnBeacon;
  QPushButton* BtnAutoanswer;
  QPushButton* BtnAllCall;
  QPushButton* BtnTestTone;
  QPushButton* BtnRX;
  QPushButton* btnPTT;
  QPushButton* BtnTX;

 private:
  void BuildMenus(QMainWindow& form);
  void BuildWaterfall();
  void BuildTopBar();
  void BuildPanes();
  void BuildAddressBar();
  void BuildBottom();
  void BuildLevelPanel();
  void BuildStatusBar(QMainWindow& form);
};
