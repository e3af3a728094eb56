#include "devices/WaveDevices.h"

#include "devices/TAlsaPcm.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::string TakeHint(void* hint, const char* id) {
  char* value = snd_device_name_get_hint(hint, id);
  std::string text = value ? value : "";
  std::free(value);
  return text;
}

std::vector<TPcmHint> PcmHints() {
  std::vector<TPcmHint> hints;
  void** list = nullptr;
  if (snd_device_name_hint(-1, "pcm", &list) < 0) return hints;
  for (void** h = list; *h != nullptr; ++h)
    hints.push_back({TakeHint(*h, "NAME"), TakeHint(*h, "IOID")});
  snd_device_name_free_hint(list);
  return hints;
}

void Erase(std::string& text, const std::string& part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part))
    text.erase(at, part.size());
}

}  // namespace

std::vector<std::string> SelectWavePcms(const std::vector<TPcmHint>& Hints,
                                        TWaveDirection Direction) {
  // "default" follows the user's choice (a sound server, a default card);
  // plughw reaches each card device and converts to the modem's format. The
  // other hints are plugins, channel layouts or the same devices again.
  std::vector<std::string> pcms{"default"};
  const std::string unwanted = Direction == TWaveDirection::Input ? "Output" : "Input";
  for (const auto& hint : Hints) {
    if (hint.IoId == unwanted || hint.Name.rfind("plughw:", 0) != 0) continue;
    if (std::find(pcms.begin(), pcms.end(), hint.Name) == pcms.end()) pcms.push_back(hint.Name);
  }
  return pcms;
}

std::string WaveDeviceName(const std::string& Pcm) {
  std::string name = Pcm;
  Erase(name, "CARD=");
  Erase(name, "DEV=");
  return name.substr(0, WaveDeviceNameLength);
}

std::vector<std::string> WaveDevicePcms(TWaveDirection Direction) {
  return SelectWavePcms(PcmHints(), Direction);
}

std::vector<TWaveDeviceInfo> ListWaveDevices(TWaveDirection Direction) {
  std::vector<TWaveDeviceInfo> devices;
  for (const auto& pcm : WaveDevicePcms(Direction))
    devices.push_back({WaveDeviceName(pcm), pcm, TAlsaPcm::Accepts(pcm, Direction)});
  return devices;
}
