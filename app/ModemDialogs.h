#pragma once

// The six other windows of the modem, created after the main window and
// attached to it before it is shown; owned by ModemWindows. A room that
// opens a dialog is given the window's record by reference at its
// construction and finds the dialog there once they are attached.

class TAtnSetupForm;
class TCntListForm;
class TFirstPassForm;
class TNextPassForm;
class TPresetForm;
class TSettingsForm;

struct ModemDialogs {
  TSettingsForm* SettingsForm = nullptr;
  TPresetForm* PresetForm = nullptr;
  TCntListForm* CntListForm = nullptr;
  TAtnSetupForm* AtnSetupForm = nullptr;
  TFirstPassForm* FirstPassForm = nullptr;
  TNextPassForm* NextPassForm = nullptr;
};
