#pragma once

// What the dialogs may ask of the main window: the narrow interface through
// which the settings, contact-list, preset and autoanswer windows reach the
// main window's rooms, so that settings/ never depends on app/. The main
// window implements it (app/DialogLink): a request runs the handler of the
// room concerned or sets the main window's control that shows the dialog's
// choice. Options go through TSharedState::Options, not through here. Text
// is Windows-1251 bytes.

#include <string>
#include <vector>

class QWidget;

// The main window's three address selectors, filled by the contact list.
enum class TAddressSelector { CallSign, Group, For };

class TMainWindowLink {
 public:
  virtual ~TMainWindowLink() = default;

  // Sound input: starts (On) or stops and waits for the input to close.
  virtual void SwitchWaveIn(bool On) = 0;
  virtual void SetWaveInDevice(int Device) = 0;
  virtual void SetWaveOutDevice(int Device) = 0;
  // The RX button: whether it is down; putting it down or up and enabling
  // or disabling it (without its click handler).
  virtual bool RxButtonDown() const = 0;
  virtual void SetRxButton(bool Down, bool Enabled) = 0;
  virtual void SetTxButtonEnabled(bool Enabled) = 0;
  // Status bar panel 0 (input device or Reed-Solomon result) or 1 (output).
  virtual void SetStatusPanel(int Panel, const std::string& Text) = 0;

  // The output volume's mixer on output device Device; the slider follows.
  virtual void OpenMixer(int Device) = 0;
  virtual void CloseMixer() = 0;
  virtual bool MixerOpen() const = 0;
  virtual void Mixer1ControlChange() = 0;

  // Shows the chosen PTT item: "PTT  :  " + ItemText in the PTT label and
  // the colours of the TX and PTT buttons (black for "OFF", else red).
  virtual void ShowPTTControl(const std::string& ItemText) = 0;
  // Releases the transmitter on every line that keys it (SetPTT off).
  virtual void ReleaseTransmitter() = 0;

  virtual void UpdateTxControls() = 0;
  virtual void ResetReceiver() = 0;
  virtual void SetAwsImageVisible(bool Visible) = 0;
  // The vector display shown (On) or not, whatever the RX button, and
  // repainted: what "Always Show Vector" changes.
  virtual void ShowVectorAlways(bool On) = 0;
  virtual void SetSettingsCommandEnabled(bool Enabled) = 0;

  // The address selectors' items (the first one included), their selected
  // index (-1: none) and its text. Setting either runs no change handler.
  virtual void SetAddressItems(TAddressSelector Selector,
                               const std::vector<std::string>& Items) = 0;
  virtual int AddressIndex(TAddressSelector Selector) const = 0;
  virtual void SetAddressIndex(TAddressSelector Selector, int Index) = 0;
  virtual std::string AddressText(TAddressSelector Selector) const = 0;
  // The "All Call" button is down: the group and the addressee are held at
  // their first items.
  virtual bool AllCallDown() const = 0;
  // The group's and the addressee's indices that a loaded contact list
  // chose, kept for All Call to come back to and for the settings file.
  virtual void KeepAddressIndices(int Group, int For) = 0;

  // Hints of preset button Number (1 to 9) and of "Autoanswer".
  virtual void SetPresetHint(int Number, const std::string& Text) = 0;
  virtual void SetAutoanswerHint(const std::string& Text) = 0;

  // The main window itself: what a dialog's box belongs to while the dialog
  // is hidden (the PTT port chosen at start, or lost meanwhile).
  virtual QWidget& Window() = 0;
};
