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
#include "app/TMainModemForm.h"
#include "app/Transmitter.h"
#include "devices/TMixerControl.h"
#include "widgets/Cp1251.h"
#include "widgets/FontColor.h"
#include "widgets/TPaintBox.h"

void DialogLink::SwitchWaveIn(bool On) { Form.Engine().SwitchWaveIn(On); }
void DialogLink::SetWaveInDevice(int Device) { Form.Engine().WaveInDevice = Device; }
void DialogLink::SetWaveOutDevice(int Device) { Form.Engine().WaveOutDevice = Device; }

bool DialogLink::RxButtonDown() const { return Form.Controls().Audio.BtnRX->isChecked(); }

void DialogLink::SetRxButton(bool Down, bool Enabled) {
  QPushButton* button = Form.Controls().Audio.BtnRX;
  button->setChecked(Down);
  button->setEnabled(Enabled);
}

void DialogLink::SetTxButtonEnabled(bool Enabled) {
  Form.Controls().Transmit.BtnTX->setEnabled(Enabled);
}

void DialogLink::SetStatusPanel(int Panel, const std::string& Text) {
  Form.Controls().Audio.StatusPanels.at(static_cast<std::size_t>(Panel))->setText(FromCp1251(Text));
}

void DialogLink::OpenMixer(int Device) {
  MessageEditing& editing = Form.Editing();
  editing.MixerOpen = Form.Controls().Editing.Mixer1->Open(static_cast<std::uint8_t>(Device));
}

void DialogLink::CloseMixer() {
  Form.Controls().Editing.Mixer1->Close();
  Form.Editing().MixerOpen = false;
}

bool DialogLink::MixerOpen() const { return Form.Editing().MixerOpen; }
void DialogLink::Mixer1ControlChange() { Form.Editing().Mixer1ControlChange(); }

void DialogLink::SetPTTControlIndex(int Index) { Form.Transmit().PTTControlIndex = Index; }
int DialogLink::PTTMode() const { return Form.Transmit().PTTMode; }
void DialogLink::SetPTTMode(int Mode) { Form.Transmit().PTTMode = Mode; }

void DialogLink::ShowPTTControl(const std::string& ItemText) {
  const TransmitWidgets& t = Form.Controls().Transmit;
  const bool off = ItemText == "OFF";
  SetFontColor(t.BtnTX, off ? Qt::black : Qt::red);
  SetFontColor(t.btnPTT, off ? Qt::black : Qt::red);
  SetFontColor(t.LabelPTTControl, off ? QColor(0, 128, 0) : QColor(0, 255, 0));
  t.LabelPTTControl->setText(QStringLiteral("PTT  :  ") + FromCp1251(ItemText));
  t.LabelPTTControl->adjustSize();
}

void DialogLink::ReleaseTransmitter() { Form.Transmit().SetPTT(false); }

void DialogLink::UpdateTxControls() { Form.Addressing().UpdateTxControls(); }
void DialogLink::ResetReceiver() { Form.Decoder().ResetReceiver(); }

void DialogLink::SetAwsImageVisible(bool Visible) {
  Form.Controls().Editing.ImageAWS->setVisible(Visible);
}

void DialogLink::RepaintVectorDisplay() { Form.Controls().Displays.VectorPaintBox->update(); }

void DialogLink::SetSettingsCommandEnabled(bool Enabled) {
  Form.Controls().Layout.mnuSettings->setEnabled(Enabled);
}

QComboBox* DialogLink::Selector(TAddressSelector Which) const {
  const AddressingWidgets& a = Form.Controls().Addressing;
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

bool DialogLink::AllCallDown() const { return Form.Controls().Addressing.BtnAllCall->isChecked(); }

void DialogLink::SetPresetHint(int Number, const std::string& Text) {
  Form.Controls()
      .Editing.SpeedButtons.at(static_cast<std::size_t>(Number - 1))
      ->setToolTip(FromCp1251(Text));
}

void DialogLink::SetAutoanswerHint(const std::string& Text) {
  Form.Controls().Addressing.BtnAutoanswer->setToolTip(FromCp1251(Text));
}
