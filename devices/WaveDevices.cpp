#include "devices/WaveDevices.h"

#include "devices/TAlsaStream.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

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

// The program's one list of sound devices (the system's numbering of them,
// as the program sees it). Probing runs on threads of its own without the
// lock, so that names stay at hand while devices are being opened, and a
// lister waits for a probe under way instead of opening every device
// again, for ProbeWaitMs at most: a device that does not answer (a sound
// server that stopped) keeps only its probe waiting. The probe threads
// hold the catalog, so it outlives them.
class TCatalog : public std::enable_shared_from_this<TCatalog> {
 public:
  std::vector<std::string> Pcms(TWaveDirection direction) {
    std::lock_guard lock(Mutex);
    return PcmsLocked(direction);
  }

  std::vector<TWaveDeviceInfo> Devices(TWaveDirection direction) {
    std::unique_lock lock(Mutex);
    TSide& side = Side(direction);
    const auto deadline = std::chrono::steady_clock::now() + ProbeWait;
    while (!side.Devices) {
      if (!side.Probing) StartProbe(direction);
      if (ProbeDone.wait_until(lock, deadline) == std::cv_status::timeout && !side.Devices)
        return Unprobed(direction);
    }
    return *side.Devices;
  }

  void Refresh() {
    std::lock_guard lock(Mutex);
    ++Generation;
    for (auto& side : Sides) side.Pcms.reset(), side.Devices.reset();
  }

  // Both sides are marked as being probed before this returns, so that a
  // listing made meanwhile waits for this probe instead of making its own.
  void ProbeInBackground() {
    std::lock_guard lock(Mutex);
    for (const auto direction : {TWaveDirection::Input, TWaveDirection::Output})
      if (!Side(direction).Devices && !Side(direction).Probing) StartProbe(direction);
  }

 private:
  static constexpr std::chrono::milliseconds ProbeWait{2000};

  struct TSide {
    std::optional<std::vector<std::string>> Pcms;
    std::optional<std::vector<TWaveDeviceInfo>> Devices;
    bool Probing = false;
  };

  struct TProbe {
    TWaveDirection Direction;
    std::vector<std::string> Pcms;
    unsigned Generation;  // of the list the names come from
  };

  // With the lock held.
  void StartProbe(TWaveDirection direction) {
    Side(direction).Probing = true;
    const TProbe probe{direction, PcmsLocked(direction), Generation};
    try {
      std::thread([self = shared_from_this(), probe] {
        const auto devices = Probe(probe);
        std::lock_guard guard(self->Mutex);
        self->EndProbe(probe, devices);
      }).detach();
    } catch (const std::system_error&) {
      Side(direction).Probing = false;  // a lister lists the devices unprobed
    }
  }
  static std::vector<TWaveDeviceInfo> Probe(const TProbe& probe) {
    std::vector<TWaveDeviceInfo> devices;
    for (const auto& pcm : probe.Pcms)
      devices.push_back({WaveDeviceName(pcm), pcm, TAlsaStream::Accepts(pcm, probe.Direction)});
    return devices;
  }
  void EndProbe(const TProbe& probe, const std::vector<TWaveDeviceInfo>& devices) {
    TSide& side = Side(probe.Direction);
    side.Probing = false;
    if (probe.Generation == Generation) side.Devices = devices;  // else the list was taken anew
    ProbeDone.notify_all();
  }
  // Devices whose probe has not come back are listed as usable, as a busy
  // device is: opening one says what is wrong with it.
  std::vector<TWaveDeviceInfo> Unprobed(TWaveDirection direction) {
    std::vector<TWaveDeviceInfo> devices;
    for (const auto& pcm : PcmsLocked(direction))
      devices.push_back({WaveDeviceName(pcm), pcm, true});
    return devices;
  }

  TSide& Side(TWaveDirection direction) {
    return Sides[direction == TWaveDirection::Input ? 0 : 1];
  }
  std::vector<std::string> PcmsLocked(TWaveDirection direction) {
    TSide& side = Side(direction);
    if (!side.Pcms) side.Pcms = SelectWavePcms(PcmHints(), direction);
    return *side.Pcms;
  }

  std::mutex Mutex;
  std::condition_variable ProbeDone;
  std::array<TSide, 2> Sides;
  unsigned Generation = 0;
};

TCatalog& Catalog() {
  static const std::shared_ptr<TCatalog> catalog = std::make_shared<TCatalog>();
  return *catalog;
}

}  // namespace

std::vector<std::string> SelectWavePcms(const std::vector<TPcmHint>& Hints,
                                        TWaveDirection Direction) {
  // "default" follows the user's choice (a sound server, a default card);
  // plughw reaches each card device and converts to the modem's format, but
  // takes the device for this program alone. The shared devices (dsnoop
  // records for several programs, dmix plays for several) come last, so
  // that the card devices keep their numbers; they take only the card's own
  // format, so a converter goes in front. The other hints are plugins,
  // channel layouts or the same devices again.
  std::vector<std::string> pcms{"default"}, shared;
  const std::string unwanted = Direction == TWaveDirection::Input ? "Output" : "Input";
  const std::string sharing = Direction == TWaveDirection::Input ? "dsnoop:" : "dmix:";
  auto add = [](std::vector<std::string>& list, const std::string& pcm) {
    if (std::find(list.begin(), list.end(), pcm) == list.end()) list.push_back(pcm);
  };
  for (const auto& hint : Hints) {
    if (hint.IoId == unwanted) continue;
    if (hint.Name.rfind("plughw:", 0) == 0) add(pcms, hint.Name);
    if (hint.Name.rfind(sharing, 0) == 0) add(shared, "plug:'" + hint.Name + "'");
  }
  pcms.insert(pcms.end(), shared.begin(), shared.end());
  return pcms;
}

std::string WaveDeviceName(const std::string& Pcm) {
  std::string name = Pcm;
  Erase(name, "plug:'");
  Erase(name, "'");
  Erase(name, "CARD=");
  Erase(name, "DEV=");
  return name.substr(0, WaveDeviceNameLength);
}

std::vector<std::string> WaveDevicePcms(TWaveDirection Direction) {
  return Catalog().Pcms(Direction);
}

std::vector<TWaveDeviceInfo> ListWaveDevices(TWaveDirection Direction) {
  return Catalog().Devices(Direction);
}

int FindWaveDevice(TWaveDirection Direction, const std::string& Pcm) {
  const auto pcms = WaveDevicePcms(Direction);
  const auto it = std::find(pcms.begin(), pcms.end(), Pcm);
  return it == pcms.end() ? -1 : static_cast<int>(it - pcms.begin());
}

void RefreshWaveDevices() { Catalog().Refresh(); }

void ProbeWaveDevicesInBackground() { Catalog().ProbeInBackground(); }
