#pragma once

// The settings dialog: sound devices, transmitter keying and system
// options on three pages, each change applied at once ("Ok" and "Cancel"
// only hide it). It stores nothing itself: its controls are the settings,
// which the main window fills from the settings file at start and writes
// back at exit, and which the main window's rooms read when they need a
// value. It owns the serial port that keys a transmitter (PTTDown,
// PTTUp). A modeless window that stays on top, created hidden at program
// start; it reaches the main window only through TMainWindowLink.

#include <QDialog>
#include <QPoint>
#include <string>
#include <vector>

#include "devices/TCustomDummyComPort.h"
#include "settings/SerialKeying.h"
#include "settings/TOptionsView.h"
#include "widgets/WarningBox.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TMainWindowLink;
struct TSharedState;

class TSettingsForm : public QDialog, public TOptionsView {
 public:
  TSettingsForm(TMainWindowLink& MainWindow, TSharedState& Shared, QWidget* Parent = nullptr);
  ~TSettingsForm() override;

  // Keys and releases the transmitter on the serial port (PTT mode 0);
  // the result tells whether the line took it.
  TKeyingResult PTTDown();
  TKeyingResult PTTUp();

  // A room changed one of these options: its control follows.
  void ShowAWS() override;
  void ShowSimulationStability() override;
  void ShowDisableAllCall() override;
  void ShowVector() override;

  // The main window's first show puts the stored options in the controls,
  // each handler running as at the operator's change: the Vector, the
  // keying controls and time sync; then the System page's two boxes (a
  // stored state other than 0 or 1 leaves its box as it is), the warning
  // signal, VOX and the baud rate.
  void ShowStoredOptions();
  void ShowStoredSystemOptions();
  // Fills a device list with its items and chooses one; returns the
  // chosen item's text.
  std::string FillDeviceList(bool Output, const std::vector<std::string>& Items, int Chosen);

  // Handlers that program start runs directly as well.
  void CbWaveInDeviceChange();
  void CbWaveOutDeviceChange();
  void CbPTTControlChange();
  void UpdatePTTControls();
  void CbRTSClick();
  void CbBaudRateChange();
  void cbSimulationStabilityClick();
  void cbDisableAllCallClick();
  void cbUseTimeSyncClick();
  void cbAWSClick();
  void CbVectorClick();
  void tbRXPerceptionChange();
  void SeBeaconDelayChange();
  void sbWriteToComMouseDown();
  void sbWriteToComMouseUp();
  void SeDefSoundClick();
  void SbDefPortClick();
  void SbDefWtfClick();
  void SbAllDefClick();

  // A key-down reached the line, and no release has yet.
  bool PTTKeyed() const { return Keying.PTTKeyed(); }

  TCustomDummyComPort SerialPort;
  std::uint8_t BaudIndex = 6;  // into BaudRates: 9600 until CbBaudRateChange runs

  QTabWidget* Pages;
  // "Sound Devices"
  QComboBox* CbWaveInDevice;
  QComboBox* CbWaveOutDevice;
  QSlider* tbRXPerception;  // "Waterfall Perception:" 20..100
  QLabel* LabelvRX;
  QCheckBox* cbAWS;
  QCheckBox* CbVector;
  QCheckBox* cbVox;
  QPushButton* SeDefSound;
  // "PTT Control"
  QComboBox* CbPTTControl;
  QLabel* LabelBaudRate;
  QComboBox* CbBaudRate;
  QCheckBox* CbRTS;
  QCheckBox* CbStr;
  QLabel* LabelPTTDn;
  QLineEdit* edPTTDn;
  QLabel* LabelPTTUp;
  QLineEdit* edPTTUp;
  QLabel* LabelPTTTest;
  QLineEdit* edPTTTest;
  QRadioButton* RbASCII;
  QRadioButton* RbHex;
  QLabel* LabelSend;
  QPushButton* sbWriteToCom;
  QPushButton* SbDefPort;
  // "System"
  QCheckBox* cbSimulationStability;
  QCheckBox* cbDisableAllCall;
  QLabel* LabelSyncWord;
  QLineEdit* EditSyncWord;
  QCheckBox* cbUseTimeSync;
  QSpinBox* SeBeaconDelay;  // "Beacon Delay (Sec):" 1..3600
  QPushButton* SbDefWtf;
  // Beside the pages.
  QPushButton* SbOk;
  QPushButton* SbCancel;
  QPushButton* SbAllDef;

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  // "Test Str" reacts to pressing and releasing any mouse button.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QWidget* BuildSoundPage();
  QWidget* BuildPortPage();
  QWidget* BuildSystemPage();
  // Every control that shows an option writes it to Options as it changes,
  // before its handler runs.
  void ConnectOptions();
  void KeepDisableAllCall();
  void ConnectHandlers();

  void FormCreate();
  void PlaceAtCreation();
  void FormShow();
  void FormHide();
  void FormDestroy();

  TSerialKeyingSettings KeyingSettings() const;
  // Opens the chosen serial port and shows how that went.
  void OpenChosenPort();
  void ShowPortState();

  TMainWindowLink& MainWindow;
  TSharedState& Shared;
  TComPortLine SerialLine{SerialPort};
  TSerialKeying Keying{SerialLine};
  QPoint Position;                // where the dialog was last hidden, or placed at creation
  bool SerialPortChosen = false;  // the PTT choice is a serial port
  TLatestWarning PortWarning;     // the one warning about a port that is not open
};
