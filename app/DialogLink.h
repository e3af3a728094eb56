#pragma once

// The main window's side of TMainWindowLink, made by ModemWindows once the
// window's rooms exist: a dialog's request runs the handler or method of
// the room concerned (the receiver's switch, the mixer's opening, closing
// and change, UpdateTxControls, ResetReceiver, releasing the transmitter,
// the PTT label, the AWS image, the address selectors, the hints) or sets
// the main window's control that shows what the dialog chose (the RX and
// TX buttons, the status bar, the vector display, "Settings...").

#include "settings/TMainWindowLink.h"

class AddressingControls;
class AudioEngine;
class FrameDecoder;
class MessageEditing;
class Transmitter;
struct MainFormControls;

class DialogLink final : public TMainWindowLink {
 public:
  DialogLink(MainFormControls& controls, AudioEngine& engine, FrameDecoder& decoder,
             Transmitter& transmit, AddressingControls& addressing, MessageEditing& editing)
      : Controls(controls),
        Engine(engine),
        Decoder(decoder),
        Transmit(transmit),
        Addressing(addressing),
        Editing(editing) {}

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
  MainFormControls& Controls;
  AudioEngine& Engine;
  FrameDecoder& Decoder;
  Transmitter& Transmit;
  AddressingControls& Addressing;
  MessageEditing& Editing;
};
