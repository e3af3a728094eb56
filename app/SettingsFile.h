#pragma once

// The program's life cycle on the main window's side and the settings file
// "Ormel.ini": what the window does at its creation (before the other
// windows exist), at its first show (all windows exist), at every attempt
// to close and at its destruction; every key of the file with its default,
// and when it is read and written; the message folders. The file is read
// into the live options (TSharedState::Options) at creation; the dialogs
// show them at the first show (through their own methods, never through
// their controls); at close the options are written with what only the
// window knows put in. It calls the handlers of the other rooms and
// dialogs in the order start-up and shut-down need, through their own
// methods: it is made with each room it calls (TSettingsFileRooms), and of
// the window itself it uses only its bounds and, through Links, what only
// the window knows. Owned by TMainModemForm, whose first show and close
// run those steps; ModemWindows runs the creation and the destruction.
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
#include <filesystem>
#include <functional>
#include <string>

#include "shared/ModemSettings.h"

class AddressingControls;
class AudioEngine;
class FrameDecoder;
class MessageDisplay;
class MessageEditing;
class ModemDisplays;
class QAction;
class QMainWindow;
class TPttKeyer;
class Transmitter;
class WindowLayout;
struct ModemDialogs;
struct TSharedState;

// What the start-up and shut-down sequences work on.
struct TSettingsFileRooms {
  QMainWindow& Window;     // its bounds and its state; the parent of the boxes
  QAction& SaveLogOnExit;  // "Save Log On Exit": its own control
  TSharedState& Shared;
  const ModemDialogs& Dialogs;  // filled once the dialogs exist, before the first show
  TPttKeyer& Keyer;
  WindowLayout& Layout;
  ModemDisplays& Displays;
  MessageDisplay& Messages;
  AudioEngine& Engine;
  FrameDecoder& Decoder;
  Transmitter& Transmit;
  AddressingControls& Addressing;
  MessageEditing& Editing;
};

class SettingsFile : public QObject {
 public:
  explicit SettingsFile(const TSettingsFileRooms& Rooms);
  ~SettingsFile() override;

  // What only the window knows; the wiring sets both before the creation
  // step runs.
  struct TLinks {
    // A shutdown signal started the close: it asks nothing and resumes
    // nothing.
    std::function<bool()> ClosingBySignal;
    // The caption from the own call sign and the new-message counters.
    std::function<void()> RebuildCaption;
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
