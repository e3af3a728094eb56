#pragma once

// A main window for the dialogs' tests: it keeps the three address
// selectors as plain lists and counts the calls that the dialogs make of
// it; every other request does nothing.

#include <array>
#include <string>
#include <vector>

#include "settings/TMainWindowLink.h"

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

  int UpdateTxControlsCalls = 0;
  bool AllCall = false;  // "All Call" down

  void SwitchWaveIn(bool) override {}
  void SetWaveInDevice(int) override {}
  void SetWaveOutDevice(int) override {}
  bool RxButtonDown() const override { return false; }
  void SetRxButton(bool, bool) override {}
  void SetTxButtonEnabled(bool) override {}
  void SetStatusPanel(int, const std::string&) override {}
  void OpenMixer(int) override {}
  void CloseMixer() override {}
  bool MixerOpen() const override { return false; }
  void Mixer1ControlChange() override {}
  void ShowPTTControl(const std::string&) override {}
  void ReleaseTransmitter() override {}
  void UpdateTxControls() override { ++UpdateTxControlsCalls; }
  void ResetReceiver() override {}
  void SetAwsImageVisible(bool) override {}
  void RepaintVectorDisplay() override {}
  void SetSettingsCommandEnabled(bool) override {}
  void SetPresetHint(int, const std::string&) override {}
  void SetAutoanswerHint(const std::string&) override {}
  bool AllCallDown() const override { return AllCall; }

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

 private:
  std::array<TSelector, 3> Selectors;
};
