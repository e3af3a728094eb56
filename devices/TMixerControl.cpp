#include "devices/TMixerControl.h"

#include "devices/WaveDevices.h"

#include <QSocketNotifier>

TMixerControl::TMixerControl(QObject* Parent) : QObject(Parent) {
  ReopenTimer.setInterval(ReopenIntervalMs);
  connect(&ReopenTimer, &QTimer::timeout, this, &TMixerControl::Reopen);
}

TMixerControl::~TMixerControl() { Close(); }

bool TMixerControl::Open(std::uint8_t DeviceIndex) {
  Close();
  const auto pcms = WaveDevicePcms(TWaveDirection::Output);
  if (DeviceIndex >= pcms.size() || !OpenCard(TAlsaMixer::CardOfPcm(pcms[DeviceIndex]))) {
    emit Warning(QString::fromLatin1(CantOpenMixerText));
    return false;
  }
  return true;
}

bool TMixerControl::OpenCard(const std::string& Card) {
  if (!Mixer.Open(Card)) return false;
  for (int slot = 0; slot < 4; ++slot) {
    const int element = TAlsaMixer::ChooseElement(Mixer.VolumeElements(), slot);
    ControlElement[static_cast<std::size_t>(slot)] = element;
    if (element < 0) continue;
    long min = 0, max = 0;
    Mixer.Range(static_cast<std::size_t>(element), min, max);
    Scales[static_cast<std::size_t>(slot)] = TMixerScale(min, max);
  }
  for (const int fd : Mixer.PollDescriptors()) {
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &TMixerControl::MixerEvents);
    Notifiers.push_back(std::move(notifier));
  }
  return true;
}

void TMixerControl::Close() {
  ReopenTimer.stop();
  Notifiers.clear();
  Mixer.Close();
  ControlElement.fill(-1);
}

void TMixerControl::SetControlValue(std::uint8_t Index, std::uint32_t Value) {
  if (Index >= ControlElement.size() || ControlElement[Index] < 0) return;
  Mixer.Set(static_cast<std::size_t>(ControlElement[Index]), Scales[Index].ToRaw(Value));
}

std::uint32_t TMixerControl::GetControlValue(std::uint8_t Index) const {
  if (Index >= ControlElement.size() || ControlElement[Index] < 0 || !Mixer.IsOpen()) return 0;
  return Scales[Index].FromRaw(Mixer.Get(static_cast<std::size_t>(ControlElement[Index])));
}

// Any change of the card's controls is announced; which one is not looked at.
void TMixerControl::MixerEvents() {
  if (Mixer.HandleEvents()) return emit OnControlChange(this);
  // The card has gone: let go of it and look for it again from time to
  // time. Its notifiers are dropped at the next opening, not inside their
  // own signal.
  for (auto& notifier : Notifiers) notifier->setEnabled(false);
  Mixer.Close();
  ReopenTimer.start();
}

void TMixerControl::Reopen() {
  Notifiers.clear();
  if (!OpenCard(Mixer.Card())) return;
  ReopenTimer.stop();
  emit OnControlChange(this);  // the owner reads the returned card's volume
}
