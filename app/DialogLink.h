#pragma once

// The main window's side of TMainWindowLink, made by ModemWindows once the
// window's rooms exist. It owns no control and no field: each request of a
// dialog is a call of the room that owns what it concerns. The audio
// engine: the receiver's switch, the RX button, the status bar, the device
// numbers; the transmit path: the TX button, the PTT label, releasing the
// transmitter; the message editing: the mixer, the AWS image, the presets'
// hints; the displays: the vector display's repaint; the layout:
// "Settings..."; the addressing: UpdateTxControls, the address selectors,
// All Call, Autoanswer's hint; the decoder: ResetReceiver.

#include "settings/TMainWindowLink.h"

class AddressingControls;
class QWidget;
class AudioEngine;
class FrameDecoder;
class MessageEditing;
class ModemDisplays;
class Transmitter;
class WindowLayout;

// The rooms the dialogs' requests go to.
struct TDialogLinkRooms {
  QWidget& Window;
  WindowLayout& Layout;
  ModemDisplays& Displays;
  AudioEngine& Engine;
  FrameDecoder& Decoder;
  Transmitter& Transmit;
  AddressingControls& Addressing;
  MessageEditing& Editing;
};

class DialogLink final : public TMainWindowLink {
 public:
  explicit DialogLink(const TDialogLinkRooms& rooms) : Rooms(rooms) {}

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
  void ShowVectorAlways(bool On) override;
  void SetSettingsCommandEnabled(bool Enabled) override;

  void SetAddressItems(TAddressSelector Selector, const std::vector<std::string>& Items) override;
  int AddressIndex(TAddressSelector Selector) const override;
  void SetAddressIndex(TAddressSelector Selector, int Index) override;
  std::string AddressText(TAddressSelector Selector) const override;
  bool AllCallDown() const override;
  void KeepAddressIndices(int Group, int For) override;

  void SetPresetHint(int Number, const std::string& Text) override;
  void SetAutoanswerHint(const std::string& Text) override;

  QWidget& Window() override { return Rooms.Window; }

 private:
  TDialogLinkRooms Rooms;
};
