/*
 * Every setter overwrites a field, so only its last value survives; the update and repaint calls
 * bump counters; wave-in switching and the mixer calls also append a readable string to Calls. The
 * addressing and hint calls do nothing and answer 0, an empty string or false.
 */
#pragma once

// A main window for testing a dialog alone: it keeps what the dialog sets
// and records, in order, the calls that act on the main window.

#include <array>
#include <string>
#include <vector>

#include "settings/TMainWindowLink.h"

class RecordingLink : public TMainWindowLink {
 public:
  void SwitchWaveIn(bool On) override {
    Calls.push_back(On ? "SwitchWaveIn(on)" : "SwitchWaveIn(off)");
  }
  void SetWaveInDevice(int Device) override { WaveInDevice = Device; }
  void SetWaveOutDevice(int Device) override { WaveOutDevice = Device; }
  bool RxButtonDown() const override { return RxDown; }
  void SetRxButton(bool Down, bool Enabled) override {
    RxDown = Down;
    RxEnabled = Enabled;
  }
  void SetTxButtonEnabled(bool Enabled) override { TxEnabled = Enabled; }
  void SetStatusPanel(int Panel, const std::string& Text) override {
    // at() throws std::out_of_range for any Panel other than 0 or 1, so a wrong panel index fails
    // the test instead of writing past the array.
    StatusPanels.at(static_cast<std::size_t>(Panel)) = Text;
  }

  // OpenMixer and CloseMixer both set MixerIsOpen, which MixerOpen returns, so the dialog sees the
  // mixer state its own earlier calls left.
  void OpenMixer(int Device) override {
    Calls.push_back("OpenMixer(" + std::to_string(Device) + ")");
    MixerIsOpen = true;
  }
  void CloseMixer() override {
    Calls.push_back("CloseMixer");
    MixerIsOpen = false;
  }
  bool MixerOpen() const override { return MixerIsOpen; }
  void Mixer1ControlChange() override { Calls.push_back("Mixer1ControlChange"); }

  void ShowPTTControl(const std::string& ItemText) override { PTTShown = ItemText; }
  void ReleaseTransmitter() override {}

  void UpdateTxControls() override { ++TxControlUpdates; }
  void ResetReceiver() override {}
  void SetAwsImageVisible(bool Visible) override { AwsImageVisible = Visible; }
  void RepaintVectorDisplay() override { ++VectorRepaints; }
  void SetSettingsCommandEnabled(bool Enabled) override { SettingsCommandEnabled = Enabled; }

  void SetAddressItems(TAddressSelector, const std::vector<std::string>&) override {}
  int AddressIndex(TAddressSelector) const override { return 0; }
  void SetAddressIndex(TAddressSelector, int) override {}
  std::string AddressText(TAddressSelector) const override { return {}; }
  bool AllCallDown() const override { return false; }
  void SetPresetHint(int, const std::string&) override {}
  void SetAutoanswerHint(const std::string&) override {}

  std::vector<std::string> Calls;  // SwitchWaveIn and the mixer, in order
  // Both stay -99 until the matching setter runs.
  int WaveInDevice = -99, WaveOutDevice = -99;
  // RxDown is what RxButtonDown answers; a test sets it beforehand to stand for the receive button
  // already being down.
  bool RxDown = false, RxEnabled = true, TxEnabled = true;
  std::array<std::string, 2> StatusPanels;
  bool MixerIsOpen = false;
  std::string PTTShown;
  // These are counts, not flags, so a test compares them before and after a step.
  int TxControlUpdates = 0;
  bool AwsImageVisible = false;
  int VectorRepaints = 0;
  bool SettingsCommandEnabled = false;
};
