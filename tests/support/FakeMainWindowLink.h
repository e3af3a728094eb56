#pragma once

// A main window for testing the dialogs alone: it keeps what a dialog sets
// (devices, buttons, status panels, keying, the three address selectors as
// plain lists, and, when given the shared state, the shared fields the
// window's rooms set for the dialogs), records in order the calls that act
// on the window's sound input and mixer, and counts the others.

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "settings/TMainWindowLink.h"
#include "shared/SharedState.h"

class FakeMainWindowLink : public TMainWindowLink {
 public:
  struct TSelector {
    std::vector<std::string> Items;
    int Index = -1;
  };

  TSelector& Selector(TAddressSelector Which) { return Selectors[static_cast<std::size_t>(Which)]; }
  const TSelector& Selector(TAddressSelector Which) const {
    return Selectors[static_cast<std::size_t>(Which)];
  }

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
    StatusPanels.at(static_cast<std::size_t>(Panel)) = Text;
  }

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
  void ShowVectorAlways(bool On) override {
    ++VectorRepaints;
    if (Shared != nullptr) Shared->VectorDisplayOn = On;
  }
  void SetSettingsCommandEnabled(bool Enabled) override { SettingsCommandEnabled = Enabled; }

  // As the main window's lists do: new items leave the selection at the
  // first one, an index outside the items selects none.
  void SetAddressItems(TAddressSelector Which, const std::vector<std::string>& Items) override {
    Selector(Which).Items = Items;
    Selector(Which).Index = Items.empty() ? -1 : 0;
  }
  int AddressIndex(TAddressSelector Which) const override { return Selector(Which).Index; }
  void SetAddressIndex(TAddressSelector Which, int Index) override {
    const int count = static_cast<int>(Selector(Which).Items.size());
    Selector(Which).Index = Index >= 0 && Index < count ? Index : -1;
  }
  std::string AddressText(TAddressSelector Which) const override {
    const TSelector& s = Selector(Which);
    return s.Index >= 0 ? s.Items[static_cast<std::size_t>(s.Index)] : std::string();
  }
  bool AllCallDown() const override { return AllCall; }
  void KeepAddressIndices(int Group, int For) override {
    if (Shared == nullptr) return;
    Shared->SavedAddressing.GroupIndex = Group;
    Shared->SavedAddressing.ForIndex = For;
  }
  void SetPresetHint(int, const std::string&) override {}
  void SetAutoanswerHint(const std::string&) override {}
  QWidget& Window() override {
    if (!OwnWindow) OwnWindow = std::make_unique<QWidget>();
    return *OwnWindow;
  }

  std::vector<std::string> Calls;  // SwitchWaveIn and the mixer, in order
  int WaveInDevice = -99, WaveOutDevice = -99;
  bool RxDown = false, RxEnabled = true, TxEnabled = true;
  std::array<std::string, 2> StatusPanels;
  bool MixerIsOpen = false;
  std::string PTTShown;
  int TxControlUpdates = 0;
  bool AwsImageVisible = false;
  int VectorRepaints = 0;
  TSharedState* Shared = nullptr;  // written as the window's rooms do, when given
  bool SettingsCommandEnabled = false;
  std::unique_ptr<QWidget> OwnWindow;  // what the dialog's boxes belong to while it is hidden
  bool AllCall = false;  // "All Call" down

 private:
  std::array<TSelector, 3> Selectors;
};
