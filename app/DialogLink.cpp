#include "app/DialogLink.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageEditing.h"
#include "app/Transmitter.h"
#include "widgets/Cp1251.h"
#include "widgets/TPaintBox.h"

void DialogLink::SwitchWaveIn(bool On) { Engine.SwitchWaveIn(On); }
void DialogLink::SetWaveInDevice(int Device) { Engine.ChooseInputDevice(Device); }
void DialogLink::SetWaveOutDevice(int Device) { Engine.ChooseOutputDevice(Device); }

bool DialogLink::RxButtonDown() const { return Controls.Audio.BtnRX->isChecked(); }

void DialogLink::SetRxButton(bool Down, bool Enabled) {
  QPushButton* button = Controls.Audio.BtnRX;
  button->setChecked(Down);
  button->setEnabled(Enabled);
}

void DialogLink::SetTxButtonEnabled(bool Enabled) { Controls.Transmit.BtnTX->setEnabled(Enabled); }

void DialogLink::SetStatusPanel(int Panel, const std::string& Text) {
  Controls.Audio.StatusPanels.at(static_cast<std::size_t>(Panel))->setText(FromCp1251(Text));
}

void DialogLink::OpenMixer(int Device) { Editing.OpenMixer(Device); }
void DialogLink::CloseMixer() { Editing.CloseMixer(); }

bool DialogLink::MixerOpen() const { return Editing.MixerOpen; }
void DialogLink::Mixer1ControlChange() { Editing.Mixer1ControlChange(); }

void DialogLink::ShowPTTControl(const std::string& ItemText) {
  Transmit.ShowPTTControl(ItemText);
}

void DialogLink::ReleaseTransmitter() { Transmit.SetPTT(false); }

void DialogLink::UpdateTxControls() { Addressing.UpdateTxControls(); }
void DialogLink::ResetReceiver() { Decoder.ResetReceiver(); }

void DialogLink::SetAwsImageVisible(bool Visible) { Editing.ShowAws(Visible); }

void DialogLink::RepaintVectorDisplay() { Controls.Displays.VectorPaintBox->update(); }

void DialogLink::SetSettingsCommandEnabled(bool Enabled) {
  Controls.Layout.mnuSettings->setEnabled(Enabled);
}

void DialogLink::SetAddressItems(TAddressSelector Which, const std::vector<std::string>& Items) {
  Addressing.SetAddressItems(Which, Items);
}
int DialogLink::AddressIndex(TAddressSelector Which) const {
  return Addressing.AddressIndex(Which);
}
void DialogLink::SetAddressIndex(TAddressSelector Which, int Index) {
  Addressing.SetAddressIndex(Which, Index);
}
std::string DialogLink::AddressText(TAddressSelector Which) const {
  return Addressing.AddressText(Which);
}
bool DialogLink::AllCallDown() const { return Addressing.AllCallDown(); }

void DialogLink::SetPresetHint(int Number, const std::string& Text) {
  Editing.ShowPresetHint(Number, Text);
}
void DialogLink::SetAutoanswerHint(const std::string& Text) { Addressing.ShowAnswerHint(Text); }
