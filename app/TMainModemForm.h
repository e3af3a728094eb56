#pragma once

// The modem's main window. It is a shell: the window's definition lives in
// MainFormControls, and each room of behaviour in a collaborator that the
// window owns and forwards its events to (docs/architecture.md). A handler
// the rest of the system knows as TMainModemForm.X is the method X of the
// room that owns it:
// - WindowLayout: FormResize, PlaceTxBar, mnuWaterfallClick, the splitter
//   handlers, FormActivate, mnuSettingsClick;
// - ModemDisplays: the span items, the ruler, the waterfall, the level
//   meter and the vector display;
// - MessageDisplay: LogMessage, RxTextAttributes, MessageLog, LogSaved and
//   LogFileName;
// - AudioEngine: CreateDspChain, FreeDspChain, SwitchWaveIn, BtnRXClick,
//   OpenWaveOut and the device notifications;
// - FrameDecoder: ResetReceiver, DecodeFrame and the detector;
// - Transmitter: BtnTXClick, the beacon, the test tone, SetPTT and "PTT";
// - AddressingControls: UpdateTxControls, the selectors, All Call, Sync,
//   the autoanswer button and the protocol menu;
// - MessageEditing: the presets, both Clear buttons, Text, File, InBox,
//   Log, Citation, Save Log, the volume and the contact-list openers;
// - SettingsFile: FormCreate, FormShow, FormCloseQuery, FormDestroy and
//   "Ormel.ini".

#include <QMainWindow>
#include <memory>
#include <string>

#include "app/MessageLog.h"
#include "app/ModemDialogs.h"
#include "app/SignalledWindow.h"
#include "settings/TOptionsView.h"

class AddressingControls;
class AudioEngine;
class FrameDecoder;
class MessageDisplay;
class MessageEditing;
class ModemDisplays;
class SettingsFile;
class TPttKeyer;
class Transmitter;
class WindowLayout;
struct MainFormControls;
struct TSharedState;

class TMainModemForm : public QMainWindow, public SignalledWindow {
  Q_OBJECT

 public:
  // Keyer: the PTT keyer that the transmitter keys through.
  TMainModemForm(TSharedState& Shared, TPttKeyer& Keyer, QWidget* parent = nullptr);
  ~TMainModemForm() override;

  // One entry for a received or sent message in the receive window and the
  // message log (MessageDisplay::LogMessage).
  void LogMessage(const std::string& Kind, const std::string& Digit, bool Received, bool Skew,
                  const LogFields& fields);
  // The caption from the own call sign and the new-message counters.
  void RebuildCaption();

  // The end on a shutdown signal (SignalledClose).
  void ShowWindow() override { show(); }
  void SignalArrived() override;
  void ReleaseTransmitter() override;
  void CloseBySignal() override;
  bool ClosingBySignal() const { return SignalCloseRequested; }

  void AttachDialogs(const ModemDialogs& dialogs) { Windows = dialogs; }
  const ModemDialogs& Dialogs() const { return Windows; }
  TSharedState& Shared() { return State; }
  // What the rooms tell the settings dialog of an option they changed;
  // ModemWindows attaches the dialog.
  TOptionsViewRelay& OptionsView() { return OptionsRelay; }
  TPttKeyer& Keyer() { return PttKeyer; }

  MainFormControls& Controls() { return *controls; }
  WindowLayout& Layout() { return *layout; }
  ModemDisplays& Displays() { return *displays; }
  MessageDisplay& Messages() { return *messages; }
  AudioEngine& Engine() { return *engine; }
  FrameDecoder& Decoder() { return *decoder; }
  Transmitter& Transmit() { return *transmitter; }
  AddressingControls& Addressing() { return *addressing; }
  MessageEditing& Editing() { return *editing; }
  SettingsFile& Settings() { return *settingsFile; }

 protected:
  // FormResize: the layout's rule for the panes, after the panels follow.
  void resizeEvent(QResizeEvent* event) override;
  // FormShow at the first show.
  void showEvent(QShowEvent* event) override;
  // FormCloseQuery: the window closes only when it allows.
  void closeEvent(QCloseEvent* event) override;
  // FormActivate.
  void changeEvent(QEvent* event) override;

 private:
  // One run of FormCloseQuery: whether the window may close.
  bool CloseQuery();

  TSharedState& State;
  TPttKeyer& PttKeyer;
  ModemDialogs Windows;
  TOptionsViewRelay OptionsRelay;
  bool Shown = false;
  bool SignalCloseRequested = false;

  // Rooms in the order of construction; each is given its own controls.
  std::unique_ptr<MainFormControls> controls;
  std::unique_ptr<WindowLayout> layout;
  std::unique_ptr<ModemDisplays> displays;
  std::unique_ptr<MessageDisplay> messages;
  std::unique_ptr<AudioEngine> engine;
  std::unique_ptr<FrameDecoder> decoder;
  std::unique_ptr<Transmitter> transmitter;
  std::unique_ptr<AddressingControls> addressing;
  std::unique_ptr<MessageEditing> editing;
  std::unique_ptr<SettingsFile> settingsFile;
};
