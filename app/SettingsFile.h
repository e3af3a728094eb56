#pragma once

// The program's life cycle on the main window's side and the settings file
// "Ormel.ini": what the window does at its creation (before the other
// windows exist), at its first show (all windows exist), at every attempt
// to close and at its destruction; every key of the file with its default,
// and when it is read and written; the message folders. The file is read
// into the live options (TSharedState::Options) at creation; the dialogs
// show them at the first show (through their own methods, never through
// their controls); at close the options are written with what only the
// window knows put in. It runs the steps of the other rooms and dialogs in
// the order start-up and shut-down need: it is made with its own part of
// the window (its bounds, "Save Log On Exit"), the shared state and the
// three rooms it works with most (the message display, whose log it names
// and saves; the decoder; the displays), and asks everything else of the
// rooms and dialogs through Links, which the wiring sets. Owned by
// TMainModemForm, whose first show and close run those steps;
// ModemWindows runs the creation and the destruction.
//
// The settings folder (the shared StartDir, chosen by the program's start)
// holds the file, InBox, OutBox, LogFiles and the contact list. A file that
// cannot be written at close is reported and the operator decides whether
// to close without it; a file that could not be read is never written over.
// A close that is refused puts back what it stopped or put away (the
// receiver, the beacon, the test tone, "Simulation Stability", the
// contact list's window). A close that a shutdown signal started asks
// nothing and is never refused: it saves what it can and reports the rest
// on the standard error.

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shared/ModemSettings.h"

class FrameDecoder;
class MessageDisplay;
class ModemDisplays;
class QAction;
class QMainWindow;
class TIniFile;
struct TSharedState;

// What the start-up and shut-down sequences work on directly.
struct TSettingsFileRooms {
  QMainWindow& Window;     // its bounds and its state; the parent of the boxes
  QAction& SaveLogOnExit;  // "Save Log On Exit": its own control
  TSharedState& Shared;
  MessageDisplay& Messages;  // the log: named at creation, saved at close
  FrameDecoder& Decoder;
  ModemDisplays& Displays;  // the waterfall's span and sharpening
};

class SettingsFile : public QObject {
 public:
  explicit SettingsFile(const TSettingsFileRooms& Rooms);
  ~SettingsFile() override;

  // What the steps ask of the other rooms and the dialogs, grouped by who
  // answers; the wiring sets every one before the creation step runs. The
  // dialogs are asked only from the first show on.
  struct TLinks {
    // The window. A shutdown signal started the close: it asks nothing and
    // resumes nothing. The caption from the own call sign and the
    // new-message counters.
    std::function<bool()> ClosingBySignal;
    std::function<void()> RebuildCaption;

    // The layout: the waterfall panel and the transmit pane.
    std::function<void(int Width, bool Shown)> ShowWaterfallPanel;
    std::function<bool()> WaterfallChosen;
    std::function<int()> WaterfallWidth;
    std::function<void(int Height)> PlaceTransmitPane;
    std::function<int()> TransmitPaneHeight;

    // The audio engine: the receive chain, the devices, the receiver's
    // button, the input and the output.
    std::function<void()> CreateDspChain;
    std::function<void()> FreeDspChain;
    std::function<void(int Device)> ChooseInputDevice;
    std::function<void(int Device)> ChooseOutputDevice;
    std::function<int()> InputDevice;
    std::function<int()> OutputDevice;
    std::function<void(bool Output, const std::string& Text)> ShowDeviceName;
    std::function<void(bool Enabled)> EnableRx;
    std::function<bool()> RxButtonDown;
    std::function<void(bool Down)> SetRxButton;
    std::function<void()> BtnRXClick;
    std::function<bool()> RxActive;
    std::function<void(bool On)> SwitchWaveIn;
    std::function<void()> CloseInputs;
    std::function<bool()> TxActive;
    std::function<void()> StopTransmission;

    // The transmitter: the release, the beacon, a click held by a
    // rebuild, the test tone, TX.
    std::function<void()> ReleasePTT;
    std::function<bool()> BeaconOn;
    std::function<void(bool Down)> PressBeacon;
    std::function<void()> DropHeldClick;
    std::function<bool()> TestToneOn;
    std::function<void()> BtnTestToneClick;
    std::function<void(bool Enabled)> EnableTx;

    // The addressing: the stored protocol and the menu's retuning, the
    // protocol in force, Autoanswer, All Call, the selectors' indices to
    // store (each given the stored index, which a selector whose list is
    // not loaded keeps).
    std::function<void(std::int32_t Code)> RestoreProtocol;
    std::function<void()> mnuOrmel10Click;
    std::function<void()> ReadProtocolMenu;
    std::function<std::uint8_t()> Protocol;
    std::function<void(const std::string& AnswerText)> ShowAnswerHint;
    std::function<bool()> AutoanswerOn;
    std::function<void(bool On)> SetAutoanswer;
    std::function<bool()> AllCallDown;
    std::function<void(bool Down)> SetAllCall;
    std::function<void()> BtnAllCallClick;
    std::function<void(std::int32_t& Group, std::int32_t& For, std::int32_t& CallSign)>
        IndicesToStore;

    // The message editing: the folders, the AWS image, the toolbar, the
    // volume, the mixer.
    std::function<void(const std::filesystem::path& InBox, const std::filesystem::path& OutBox,
                       const std::filesystem::path& LogFiles)>
        SetMessageFolders;
    std::function<void(bool Audible)> ShowAws;
    std::function<void()> tbMainChange;
    std::function<int()> Volume;
    std::function<void()> CloseMixer;

    // The keyer: the parallel port freed once the close is certain.
    std::function<void()> FreeLptPort;

    // The settings dialog: the PTT port checked against the ports present
    // (what was lost, or empty), the stored options shown, a device list
    // filled (the chosen item's text) and the output's choice applied,
    // "Simulation Stability" shown.
    std::function<std::string(const TIniFile& Ini, std::int32_t StoredIndex, std::int32_t BaudRate)>
        ApplyPTTChoice;
    std::function<void()> ShowStoredOptions;
    std::function<void()> ShowStoredSystemOptions;
    std::function<std::string(bool Output, const std::vector<std::string>& Items, int Chosen)>
        FillDeviceList;
    std::function<void()> CbWaveOutDeviceChange;
    std::function<void()> ShowSimulationStability;
    // The preset and answers' windows: their stored texts, the stored answer.
    std::function<void()> ShowStoredPresets;
    std::function<void()> ShowStoredAnswers;
    std::function<void()> SelectAnswer;
    // The contact list's window: its lists reset and its first show, its
    // close with the main window (false: it keeps the program open), open
    // or not, shown again.
    std::function<void()> ResetAddressLists;
    std::function<void()> ContactListFormShow;
    std::function<bool(bool Asking)> CloseContactList;
    std::function<bool()> ContactListShown;
    std::function<void()> ShowContactList;
  };
  TLinks Links;

  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void FormDestroy();

  std::filesystem::path InBoxFolder;  // StartDir/InBox: received files

 private:
  // Creation.
  void OpenSettingsFile();
  void ReadCreationKeys();
  void SetStoredProtocol();
  void MakeMessageFolders();
  void ReadWaterfallPanel();
  void ReadBounds();
  // First show.
  void ReadWaterfallSpan();
  void ApplyPTTChoice();
  void ReadDialogKeys();
  void ReadAddressingOptions();
  void ListInputDevices();
  void ListOutputDevices();
  void ReadPaneHeight();
  void ReadTexts();
  // Close.
  bool SaveLogAtClose();
  TModemSettings CurrentSettings();
  void UpdateFileAtClose(bool& CanClose, bool Asking);
  // What a close stops or puts away, and a refused close puts back.
  struct TRunningState {
    bool ContactList;  // its window open
    bool Beacon;
    bool TestTone;
    bool Receiving;
    bool SimulationStability;
  };
  TRunningState RunningState();
  void ResumeAfterClose(const TRunningState& Before);

  // A warning box captioned "Orme" over the main window.
  void Warn(const std::string& Text);
  // A failure at close: shown by the application's error display, or, in a
  // close that a signal started, written to the standard error.
  void Report(const std::string& Text);

  TSettingsFileRooms Rooms;
  // The file as read at creation: what the first show applies where the
  // live options may have changed meanwhile, and the address indices kept
  // while the contact list is not loaded.
  TModemSettings Stored;

  // A close attempt has got past the log's save.
  bool LogSavedAtClose = false;
};
