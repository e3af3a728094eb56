#pragma once

// What a room of the main window tells the settings dialog after it changed
// an option that the dialog shows (TSharedState::Options): the dialog's
// control takes the option's new value, and a change of its state runs the
// dialog's handler as the operator's click would ("Simulation Stability"
// takes "Disable All Call" with it, "Audible Warning Signal" shows or
// hides the main window's image). Implemented by TSettingsForm.

class TOptionsView {
 public:
  virtual ~TOptionsView() = default;

  virtual void ShowAWS() = 0;                  // Options.AWS
  virtual void ShowSimulationStability() = 0;  // Options.SimulationStability
  virtual void ShowDisableAllCall() = 0;       // Options.DisableAllCall
  virtual void ShowVector() = 0;               // Options.ShowVector
};

// The main window's rooms are made before the settings dialog: they hold
// this relay, which passes each change on to the dialog once it is attached
// and drops it before (the options themselves are already changed).
class TOptionsViewRelay final : public TOptionsView {
 public:
  void Attach(TOptionsView* Target) { View = Target; }

  void ShowAWS() override {
    if (View != nullptr) View->ShowAWS();
  }
  void ShowSimulationStability() override {
    if (View != nullptr) View->ShowSimulationStability();
  }
  void ShowDisableAllCall() override {
    if (View != nullptr) View->ShowDisableAllCall();
  }
  void ShowVector() override {
    if (View != nullptr) View->ShowVector();
  }

 private:
  TOptionsView* View = nullptr;
};
