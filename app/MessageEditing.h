#pragma once

// The tools around the two message panes: the nine preset buttons, both
// Clear buttons, loading a text file and choosing a file to send, the InBox
// folder, showing the log, quoting received text, saving the log, the
// output volume slider on the mixer, the system mixer, the audible-warning
// images and the ways to open the contact list. Owned by TMainModemForm;
// made with its own controls, the window (the parent of its boxes), the
// options with the settings dialog's view of them (the warning images
// switch one it shows), the dialogs and the message display (the receive
// window and the log). What it asks of the addressing (whose transmit
// source it sets) and of the audio engine (nothing is loaded while it
// transmits), and the InBox folder's path, go through Links, which the
// wiring sets; what the caption and the decoder must learn goes out by its
// signals.

#include <QObject>
#include <filesystem>
#include <functional>
#include <string>

#include "app/FolderOpener.h"
#include "widgets/VolumeSlider.h"
#include "widgets/WarningBox.h"

class MessageDisplay;
class QWidget;
class TOptionsView;
struct EditingWidgets;
struct ModemDialogs;
struct TModemSettings;

class MessageEditing : public QObject {
  Q_OBJECT

 public:
  MessageEditing(EditingWidgets& Widgets, QWidget& Window, TModemSettings& Options,
                 TOptionsView& OptionsView, const ModemDialogs& Dialogs, MessageDisplay& Messages);
  ~MessageEditing() override;

  // What the editing asks of the rooms around it; the wiring sets every
  // one before the window is shown.
  struct TLinks {
    // The audio engine: a transmission runs.
    std::function<bool()> TxActive;
    // The addressing: the transmit source back to the memo's empty text;
    // the source the memo's loaded text, or the chosen file; the transmit
    // controls brought into line with it.
    std::function<void()> ClearTxSource, SourceIsText, SourceIsFile, UpdateTxControls;
    // The InBox folder as it is now (it is set once the settings file is
    // read, after this room is made).
    std::function<std::filesystem::path()> InBoxFolder;
  };
  TLinks Links;

  // SpeedButton1MouseDown .. SpeedButton9MouseDown: Number is 1 to 9.
  void SpeedButtonMouseDown(int Number, Qt::MouseButton Button);
  void SbClearRxClick();
  void SbClearTxClick();
  void Clear1Click();
  void SbOpenTextClick();
  void SbOpenFileClick();
  void SbOpenInBoxClick();
  void SbLogClick();
  void SbCitationClick();
  void MemoSMSFromSelectionChange();
  void mnuSaveLogClick();
  void tbMainChange();
  void Mixer1ControlChange();
  void ImageSndMouseDown(Qt::MouseButton Button);
  void ImageAWSDblClick();
  void ImageNoAWSDblClick();
  void LabelCallSignMouseDown(Qt::MouseButton Button);
  void mnuContactListClick();
  // Whether a file may be chosen for sending ("File" and its menu item).
  void AllowFiles(bool Allowed);
  // The transmit memo's text with the system's CR LF line ends.
  std::string TxText() const;
  // Log and "Save Log..." offered again, once a message is logged.
  void OfferLog();

  // Where the file dialogs open: received files are saved to InBox, files
  // to send are chosen from OutBox, the log is saved to LogFiles.
  void SetMessageFolders(const std::filesystem::path& InBox, const std::filesystem::path& OutBox,
                         const std::filesystem::path& LogFiles);
  // The speaker sign of audible warnings.
  void ShowAws(bool Audible);
  // Preset button Number's (1 to 9) hint: its text.
  void ShowPresetHint(int Number, const std::string& Text);
  int Volume() const;  // the slider's value
  // Mixer1 opened on output device Device, MixerOpen telling whether it
  // opened; closed.
  void OpenMixer(int Device);
  void CloseMixer();

  std::string TxFilePath;      // the file chosen for sending (system path); empty: none
  bool MixerOpen = false;      // Mixer1 is open on the output device
  bool MixerUpdating = false;  // the slider is being set from the mixer

 signals:
  // The caption is to be built again (the new-message counters changed).
  void CaptionChanged();
  // The receive window was cleared: no received message counts as new.
  void ReceivedCleared();

 private:
  void ShowVolume(int Position);
  void ShowMixerWarning(const QString& Text);
  void InBoxNotOpened(const QString& Folder, const QString& Answer);
  void ShowWindow(QWidget* Window);
  // The chosen file of the open dialog, after pending events ran once; empty
  // when the operator cancelled.
  QString ChooseFile();

  EditingWidgets& w;
  QWidget& BoxParent;  // the main window, over which the mixer's warning shows
  TModemSettings& Options;
  TOptionsView& OptionsView;
  const ModemDialogs& Dialogs;
  MessageDisplay& Messages;
  TVolumeSliderStyle SliderStyle;  // tbMain's: filled from the bottom
  TLatestWarning MixerWarning;
  FolderOpener InBoxOpener;
  TLatestWarning InBoxWarning;  // what the opener answered, once it has ended
};
