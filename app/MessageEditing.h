#pragma once

// The tools around the two message panes: the nine preset buttons, both
// Clear buttons, loading a text file and choosing a file to send, the InBox
// folder, showing the log, quoting received text, saving the log, the
// output volume slider on the mixer, the system mixer, the audible-warning
// images and the ways to open the contact list. Owned by TMainModemForm.

#include <QObject>
#include <string>

#include "widgets/VolumeSlider.h"
#include "widgets/WarningBox.h"

class QWidget;
class TMainModemForm;
struct EditingWidgets;

class MessageEditing : public QObject {
 public:
  MessageEditing(TMainModemForm& Form, EditingWidgets& Widgets);
  ~MessageEditing() override;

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

  std::string TxFilePath;      // the file chosen for sending (system path); empty: none
  bool MixerOpen = false;      // Mixer1 is open on the output device
  bool MixerUpdating = false;  // the slider is being set from the mixer

 private:
  void ShowVolume(int Position);
  void ShowMixerWarning(const QString& Text);
  void ShowWindow(QWidget* Window);
  // The chosen file of the open dialog, after pending events ran once; empty
  // when the operator cancelled.
  QString ChooseFile();

  TMainModemForm& Form;
  EditingWidgets& w;
  TVolumeSliderStyle SliderStyle;  // tbMain's: filled from the bottom
  TLatestWarning MixerWarning;
};
