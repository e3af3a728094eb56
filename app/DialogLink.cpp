#include "app/DialogLink.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageEditing.h"
#include "app/Transmitter.h"
#include "devices/TMixerControl.h"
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

void DialogLink::OpenMixer(int Device) {
  Editing.MixerOpen = Controls.Editing.Mixer1->Open(static_cast<std::uint8_t>(Device));
}

void DialogLink::CloseMixer() {
  Controls.Editing.Mixer1->Close();
  Editing.MixerOpen = false;
}

bool DialogLink::MixerOpen() const { return Editing.MixerOpen; }
void DialogLink::Mixer1ControlChange() { Editing.Mixer1ControlChange(); }

void DialogLink::ShowPTTControl(const std::string& ItemText) {
  Transmit.ShowPTTControl(ItemText);
}

void DialogLink::ReleaseTransmitter() { Transmit.SetPTT(false); }

void DialogLink::UpdateTxControls() { Addressing.UpdateTxControls(); }
void DialogLink::ResetReceiver() { Decoder.ResetReceiver(); }

void DialogLink::SetAwsImageVisible(bool Visible) {
  Controls.Editing.ImageAWS->setVisible(Visible);
}

void DialogLink::RepaintVectorDisplay() { Controls.Displays.VectorPaintBox->update(); }

void DialogLink::SetSettingsCommandEnabled(bool Enabled) {
  Controls.Layout.mnuSettings->setEnabled(Enabled);
}

QComboBox* DialogLink::Selector(TAddressSelector Which) const {
  const AddressingWidgets& a = Controls.Addressing;
  switch (Which) {
    case TAddressSelector::CallSign:
      return a.cbCallSign;
    case TAddressSelector::Group:
      return a.cbGroup;
    case TAddressSelector::For:
      break;
  }
  return a.cbFor;
}

void DialogLink::SetAddressItems(TAddressSelector Which, const std::vector<std::string>& Items) {
  QComboBox* list = Selector(Which);
  const QSignalBlocker quiet(list);  // the contact list runs no change handler
  list->clear();
  for (const std::string& item : Items) list->addItem(FromCp1251(item));
}

int DialogLink::AddressIndex(TAddressSelector Which) const {
  return Selector(Which)->currentIndex();
}

void DialogLink::SetAddressIndex(TAddressSelector Which, int Index) {
  QComboBox* list = Selector(Which);
  const QSignalBlocker quiet(list);
  list->setCurrentIndex(Index);
}

std::string DialogLink::AddressText(TAddressSelector Which) const {
  return ToCp1251(Selector(Which)->currentText());
}

bool DialogLink::AllCallDown() const { return Controls.Addressing.BtnAllCall->isChecked(); }

void DialogLink::SetPresetHint(int Number, const std::string& Text) {
  Controls.Editing.SpeedButtons.at(static_cast<std::size_t>(Number - 1))
      ->setToolTip(FromCp1251(Text));
}

void DialogLink::SetAutoanswerHint(const std::string& Text) {
  Controls.Addressing.BtnAutoanswer->setToolTip(FromCp1251(Text));
}
