#pragma once

// The main window's side of TMainWindowLink: each request of a dialog goes
// to the room that owns the control or field concerned.

#include "settings/TMainWindowLink.h"

class TMainModemForm;

class DialogLink final : public TMainWindowLink {
 public:
  explicit DialogLink(TMainModemForm& form) : Form(form) {}

  void SwitchWaveIn(bool On) override;
  void SetWaveInDevice(int Device) override;
  void SetWaveOutDevice(int Device) override;
  bool RxButtonDown() const override;
  void SetRxButton(bool Down, bool Enabled) override;
  void SetTxButtonEnabled(bool Enabled) override;
  void SetStatusPanel(int Panel, const std::string& Text) override;

  void OpenMixer(int Device) override;
  void CloseMixer() override;
  bool MixerOpen() const override;
  void Mixer1ControlChange() override;

  void ShowPTTControl(const std::string& ItemText) override;
  void ReleaseTransmitter() override;

  void UpdateTxControls() override;
  void ResetReceiver() override;
  void SetAwsImageVisible(bool Visible) override;
  void RepaintVectorDisplay() override;
  void SetSettingsCommandEnabled(bool Enabled) override;

  void SetAddressItems(TAddressSelector Selector, const std::vector<std::string>& Items) override;
  int AddressIndex(TAddressSelector Selector) const override;
  void SetAddressIndex(TAddressSelector Selector, int Index) override;
  std::string AddressText(TAddressSelector Selector) const override;
  bool AllCallDown() const override;

  void SetPresetHint(int Number, const std::string& Text) override;
  void SetAutoanswerHint(const std::string& Text) override;

 private:
  class QComboBox* Selector(TAddressSelector Which) const;

  TMainModemForm& Form;
};
