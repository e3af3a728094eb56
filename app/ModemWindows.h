#pragma once

// The PTT keyer and the program's seven windows in the order they are
// created: the keyer, which the main window and the settings dialog key
// through and which outlives them all, then the main window (whose creation
// handler runs before the others exist), then the settings, preset,
// contact-list, autoanswer and both password windows.
// The dialogs reach the main window through DialogLink, and the password
// windows the contact list they serve; the rooms tell the settings dialog
// of an option they changed through the window's relay, attached here.
// The shared state is the caller's and outlives the windows.
//
// The main window goes first at the end too, while the dialogs it reads are
// still there; a dialog's destruction never calls back into it.

#include <memory>

#include "app/DialogLink.h"
#include "app/ModemDialogs.h"
#include "app/TMainModemForm.h"
#include "settings/TPttKeyer.h"

struct TSharedState;

class ModemWindows {
 public:
  explicit ModemWindows(TSharedState& Shared);
  ~ModemWindows();

  TMainModemForm& MainModemForm() { return *MainForm; }
  const ModemDialogs& Dialogs() const { return MainForm->Dialogs(); }
  TPttKeyer& Keyer() { return PttKeyer; }

 private:
  TPttKeyer PttKeyer;  // declared first: destroyed last, releasing what is still keyed
  std::unique_ptr<TSettingsForm> SettingsForm;
  std::unique_ptr<TPresetForm> PresetForm;
  std::unique_ptr<TCntListForm> CntListForm;
  std::unique_ptr<TAtnSetupForm> AtnSetupForm;
  std::unique_ptr<TFirstPassForm> FirstPassForm;
  std::unique_ptr<TNextPassForm> NextPassForm;
  std::unique_ptr<DialogLink> Link;
  std::unique_ptr<TMainModemForm> MainForm;  // declared last: destroyed first
};
