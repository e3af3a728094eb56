#pragma once

// The settings dialog: sound devices, transmitter keying and system
// options on three pages, each change applied at once ("Ok" and "Cancel"
// only hide it). It is a view of the live options (TSharedState::Options):
// each control writes its option as it changes, the main window's first
// show puts the stored options in the controls, and a room that changes an
// option shown here tells it through TOptionsView. It chooses the port that
// the PTT keyer keys a transmitter on (the keyer reads the choice and the
// keying options from the live options), opens the keyer's serial port and
// sends "Test Str" through it. A modeless window that stays on top, created hidden at
// program start; it reaches the main window only through TMainWindowLink.

#include <QDialog>
#include <QPoint>
#include <cstdint>
#include <string>
#include <vector>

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
class TIniFile;
class TMainWindowLink;
class TPttKeyer;
struct TSharedState;

class TSettingsForm : public QDialog, public TOptionsView {
 public:
  TSettingsForm(TMainWindowLink& MainWindow, TSharedState& Shared, TPttKeyer& Keyer,
                QWidget* Parent = nullptr);

  // The PTT port at the main window's first show: the parallel port is
  // probed ("LPT" is listed when one is there), "OFF" is listed, and the
  // port stored in the settings file is chosen again at its stored baud
  // rate (StoredBaud, an item of "Baud Rate:"). The list's order changes
  // when serial adapters come and go, so the stored name decides over the
  // stored index. Returns why the stored choice was lost, and "OFF" chosen
  // instead; empty when it was not.
  std::string ApplyPTTChoice(const TIniFile& Ini, std::int32_t StoredIndex,
                             std::int32_t StoredBaud);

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

  // Opens the chosen serial port and shows how that went.
  void OpenChosenPort();
  void ShowPortState();

  TMainWindowLink& MainWindow;
  TSharedState& Shared;
  TPttKeyer& Keyer;
  QPoint Position;             // where the dialog was last hidden, or placed at creation
  TLatestWarning PortWarning;  // the one warning about a port that is not open
};
