#pragma once

// Every control of the main window under the name the rest of the program
// knows it by, and the window's definition: panels, sizes, fonts, colours,
// captions, hints, initial states, the menus, the popups and the non-visual
// components. Built once by TMainModemForm. The controls are grouped by the
// room that owns them (docs/architecture.md): each room is given its own
// group, makes the connections of its controls and is the one that changes
// them; another room reaches them through the window's Controls(). The
// widgets belong to the window (Qt parent ownership).

#include <QFont>
#include <array>

#include "widgets/TFittedLabel.h"  // a QLabel to the tests that read the PTT label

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
class QTimer;
class QTextEdit;
class QToolButton;
class TLazyFileDialog;
class TLedDisplay;
class TMixerControl;
class TPaintBox;
class TPanel;
class TSplitter;

// Fonts nearest to the window's own, sized by character height in pixels:
// Liberation Sans for MS Sans Serif and Arial, Liberation Mono (with
// Cyrillic) for Courier New.
QFont SansFont(int pixels, bool bold = false);
QFont MonoFont(int pixels);

// Panels, splitters and the window-level menus: WindowLayout.
struct LayoutWidgets {
  TPanel* FormClient;  // the window's inside below the menu
  QMenu* mnuFile;
  QMenu* mnuOptions;
  QAction* mnuSettings;
  QAction* mnuWaterfall;
  TPanel* PanelSpectr;  // the waterfall
  TSplitter* Splitter1;
  TPanel* MainPanel;
  TPanel* PanelTop;
  TPanel* Panel6;
  TPanel* MemosPanel;  // the two message panes and the bar between them
  TSplitter* Splitter2;
  TPanel* ScrollPanel1;  // the address bar riding on Splitter2
  TPanel* ScrollPanel2;
  TPanel* PanelDebug;  // the bottom part
  TPanel* Panel2;
  TPanel* Panel1;  // the black status panel
  TPanel* Panel3;
  TPanel* ControlPanel;
};

// The waterfall, its ruler and span menu, the level meter, the vector
// display: ModemDisplays.
struct DisplayWidgets {
  QMenu* SptctrPopupMenu;
  QActionGroup* SpanItems;
  QAction* N024000Hz;
  QAction* N012000Hz;
  QAction* N04800Hz;
  QAction* pmnuSharpen;
  TPaintBox* pbss;
  TPaintBox* RulerPaintBox;
  TLedDisplay* LedDisplay;
  TPaintBox* VectorPaintBox;
};

// The receive window and the log's save at exit: MessageDisplay.
struct MessageWidgets {
  QTextEdit* MemoSMSFrom;
  QAction* mnuAutoSaveLog;  // "Save Log On Exit"
};

// The receiver's button and lamp, the device panels: AudioEngine.
struct AudioWidgets {
  QPushButton* BtnRX;
  QLabel* LabelRX;
  std::array<QLabel*, 2> StatusPanels;  // status bar panels 0 and 1
};

// The frame lamps: FrameDecoder.
struct DecoderWidgets {
  QLabel* imgFrs;
  QLabel* imgSync;
};

// Sending and keying: Transmitter.
struct TransmitWidgets {
  QPushButton* BtnTX;
  QPushButton* BtnBeacon;
  QPushButton* BtnTestTone;
  QPushButton* btnPTT;
  QLabel* LabelTX;
  TFittedLabel* LabelPTTControl;  // as wide as its room, not as its text
  QProgressBar* ProgressBar;
  QAction* pmnuTransfer;
  QAction* pmnuTransferF9;  // not in the menu: only its key F9 acts
  QTimer* BeaconTimer;      // disabled until a beacon transmission ends
};

// Addresses, keying options and the protocol menu: AddressingControls.
struct AddressingWidgets {
  QMenu* mnuProtocol;
  QActionGroup* ProtocolItems;
  QAction* mnuOrmel10;
  QAction* mnuOrmel11;
  QAction* mnuOrmel12;
  QAction* mnuMorse;
  QAction* mnuAtnSetup;
  QLabel* LabelCallSign;
  QComboBox* cbCallSign;
  QLabel* ImageCs;
  QLabel* LabelGroup;
  QComboBox* cbGroup;
  QLabel* ImageGr;
  QLabel* LabelFor;
  QComboBox* cbFor;
  QLabel* ImageFr;
  QPushButton* BtnAllCall;
  QPushButton* BtnAutoanswer;
  QToolButton* sbTimeSync;
  QLabel* LblSimStab;
  QLabel* LBLDisableAllCall;
  QLabel* LabelProtoName;
};

// The transmit memo and the tools around both panes, the volume and the
// file dialogs: MessageEditing.
struct EditingWidgets {
  QAction* mnuOpenText;
  QAction* mnuOpenFile;
  QAction* mnuSaveLog;
  QAction* mnuContactList;
  QMenu* SMSPopupMenu;
  QAction* Clear1;
  QPlainTextEdit* MemoSMS;
  QToolButton* SbOpenInBox;
  QToolButton* SbLog;
  QToolButton* SbCitation;
  QToolButton* SbClearRx;
  QToolButton* SbClearTx;
  std::array<QToolButton*, 9> SpeedButtons;  // SpeedButton1 .. SpeedButton9
  QLabel* ImageNoAWS;
  QLabel* ImageAWS;
  QLabel* LabelSBVol;
  QLabel* ImageSnd;
  QSlider* tbMain;
  QPushButton* SbOpenText;
  QPushButton* SbOpenFile;
  TMixerControl* Mixer1;
  TLazyFileDialog* OpenDialog;
  TLazyFileDialog* SaveLogDialog;
  TLazyFileDialog* SaveDialog;  // starts in the InBox folder; no tool uses it
};

struct MainFormControls {
  explicit MainFormControls(QMainWindow& form);

  LayoutWidgets Layout;
  DisplayWidgets Displays;
  MessageWidgets Messages;
  AudioWidgets Audio;
  DecoderWidgets Decoder;
  TransmitWidgets Transmit;
  AddressingWidgets Addressing;
  EditingWidgets Editing;

 private:
  void BuildMenus(QMainWindow& form);
  void BuildWaterfall();
  void BuildTopBar();
  void BuildPanes();
  void BuildAddressBar();
  void BuildBottom();
  void BuildLevelPanel();
  void BuildStatusBar(QMainWindow& form);
  void BuildComponents(QMainWindow& form);
};
