/*
 * Turns each dialog request into one call on the room that owns it, keeping no state of its own
 * beyond the room references. Several requests are split or renamed on the way: the RX button's
 * state and its enabling are two engine calls, a status panel number selects the input or output
 * side, and releasing the transmitter is a PTT switched off. The links are valid only while those
 * rooms exist, since Rooms holds plain references.
 */
#include "app/DialogLink.h"

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MessageEditing.h"
#include "app/ModemDisplays.h"
#include "app/Transmitter.h"
#include "app/WindowLayout.h"

void DialogLink::SwitchWaveIn(bool On) { Rooms.Engine.SwitchWaveIn(On); }
void DialogLink::SetWaveInDevice(int Device) { Rooms.Engine.ChooseInputDevice(Device); }
void DialogLink::SetWaveOutDevice(int Device) { Rooms.Engine.ChooseOutputDevice(Device); }
// The engine reports whether the operator has "RX" down, not whether the input is running.
bool DialogLink::RxButtonDown() const { return Rooms.Engine.RxButtonDown(); }

// The button is set without running its handler, so no input is opened or closed here.
void DialogLink::SetRxButton(bool Down, bool Enabled) {
  Rooms.Engine.SetRxButton(Down);
  Rooms.Engine.EnableRx(Enabled);
}

void DialogLink::SetTxButtonEnabled(bool Enabled) { Rooms.Transmit.EnableTx(Enabled); }

// Panel 0 means the input; any other number is treated as the output's panel.
void DialogLink::SetStatusPanel(int Panel, const std::string& Text) {
  Rooms.Engine.ShowDeviceName(Panel != 0, Text);
}

void DialogLink::OpenMixer(int Device) { Rooms.Editing.OpenMixer(Device); }
void DialogLink::CloseMixer() { Rooms.Editing.CloseMixer(); }
// Read straight from the editing room's field, with no check of the device.
bool DialogLink::MixerOpen() const { return Rooms.Editing.MixerOpen; }
void DialogLink::Mixer1ControlChange() { Rooms.Editing.Mixer1ControlChange(); }

void DialogLink::ShowPTTControl(const std::string& ItemText) {
  Rooms.Transmit.ShowPTTControl(ItemText);
}

// Releasing the transmitter is the same as switching PTT off.
void DialogLink::ReleaseTransmitter() { Rooms.Transmit.SetPTT(false); }

void DialogLink::UpdateTxControls() { Rooms.Addressing.UpdateTxControls(); }
void DialogLink::ResetReceiver() { Rooms.Decoder.ResetReceiver(); }
void DialogLink::SetAwsImageVisible(bool Visible) { Rooms.Editing.ShowAws(Visible); }
void DialogLink::ShowVectorAlways(bool On) { Rooms.Displays.ShowVectorAlways(On); }

void DialogLink::SetSettingsCommandEnabled(bool Enabled) {
  Rooms.Layout.EnableSettingsCommand(Enabled);
}

void DialogLink::SetAddressItems(TAddressSelector Which, const std::vector<std::string>& Items) {
  Rooms.Addressing.SetAddressItems(Which, Items);
}

int DialogLink::AddressIndex(TAddressSelector Which) const {
  return Rooms.Addressing.AddressIndex(Which);
}

void DialogLink::SetAddressIndex(TAddressSelector Which, int Index) {
  Rooms.Addressing.SetAddressIndex(Which, Index);
}

std::string DialogLink::AddressText(TAddressSelector Which) const {
  return Rooms.Addressing.AddressText(Which);
}

bool DialogLink::AllCallDown() const { return Rooms.Addressing.AllCallDown(); }
// The address selections of Group are kept as they are, as requested by For.
void DialogLink::KeepAddressIndices(int Group, int For) {
  Rooms.Addressing.KeepAddressIndices(Group, For);
}

void DialogLink::SetPresetHint(int Number, const std::string& Text) {
  Rooms.Editing.ShowPresetHint(Number, Text);
}

void DialogLink::SetAutoanswerHint(const std::string& Text) {
  Rooms.Addressing.ShowAnswerHint(Text);
}
