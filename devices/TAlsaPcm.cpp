#include "devices/TAlsaPcm.h"

#include "devices/MMErrorText.h"

#include <map>
#include <mutex>

namespace {

// The capture devices that handles of this program record from, with the
// number of such handles. A card device opens for capture only once, so a
// second handle on one of them must not go to the device: this is the
// program-wide record of which devices it holds.
class TCaptureRegistry {
 public:
  bool Held(const std::string& name) {
    std::lock_guard lock(Mutex);
    return Count.contains(name);
  }
  void Add(const std::string& name) {
    std::lock_guard lock(Mutex);
    ++Count[name];
  }
  void Remove(const std::string& name) {
    std::lock_guard lock(Mutex);
    if (--Count[name] <= 0) Count.erase(name);
  }

 private:
  std::mutex Mutex;
  std::map<std::string, int> Count;
};

TCaptureRegistry& Captures() {
  static TCaptureRegistry registry;
  return registry;
}

}  // namespace

TAlsaPcm::TAlsaPcm(TWaveDirection direction, TEvents events, TPcmDriver driver)
    : Direction(direction), Events(std::move(events)), Driver(std::move(driver)) {}

TAlsaPcm::~TAlsaPcm() {
  const std::shared_ptr<TPcmWorker> worker = Worker;
  Abandon();
  if (worker) worker->WaitClosed(Driver.LetGoMs);
}

std::uint32_t TAlsaPcm::Open(const std::string& PcmName) {
  FailureReason.clear();
  if (Opened) return MMSYSERR_ALLOCATED;
  // A closing that has not ended yet is not waited for: its notice would
  // be taken for this opening's.
  if (Worker) Worker->Abandon();
  Worker.reset();
  if (Direction == TWaveDirection::Input && Captures().Held(PcmName)) {
    Opened = Shared = true;
    return MMSYSERR_NOERROR;
  }
  TPcmOpenResult opening;
  Worker = TPcmWorker::Launch(Direction, Events, Driver, PcmName, opening);
  if (!Worker) {
    FailureReason = std::move(opening.Reason);
    return opening.Code;
  }
  Name = PcmName;
  if (Direction == TWaveDirection::Input) Captures().Add(Name);
  Opened = true;
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Queue(TWaveHeader* Header) {
  if (!Opened) return MMSYSERR_INVALHANDLE;
  if (Header == nullptr || Header->Samples.empty()) return MMSYSERR_INVALPARAM;
  if (!Shared) return Worker->Queue(Header);
  if (Header->InQueue) return WAVERR_STILLPLAYING;
  Header->InQueue = true;
  Header->SamplesRecorded = 0;
  SharedHeld.push_back(Header);
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Start() {
  if (!Opened) return MMSYSERR_INVALHANDLE;
  if (Direction != TWaveDirection::Input) return MMSYSERR_NOTSUPPORTED;
  if (Shared) return MMSYSERR_ALLOCATED;  // the device records for the first handle
  return Worker->Start();
}

std::uint32_t TAlsaPcm::Reset() {
  if (!Opened) return MMSYSERR_INVALHANDLE;
  if (!Shared) {
    Worker->Reset();
    return MMSYSERR_NOERROR;
  }
  for (TWaveHeader* header : SharedHeld) {
    header->InQueue = false;
    Events.Done(header);
  }
  SharedHeld.clear();
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Close() {
  if (!Opened) return MMSYSERR_INVALHANDLE;
  if (Shared) {
    if (!SharedHeld.empty()) return WAVERR_STILLPLAYING;
    Opened = Shared = false;
    Events.Closed();
    return MMSYSERR_NOERROR;
  }
  if (const std::uint32_t code = Worker->Close(); code != MMSYSERR_NOERROR) return code;
  Opened = false;
  if (Direction == TWaveDirection::Input) Captures().Remove(Name);
  return MMSYSERR_NOERROR;
}

void TAlsaPcm::Abandon() {
  if (Worker) Worker->Abandon();
  Worker.reset();
  for (TWaveHeader* header : SharedHeld) header->InQueue = false;
  SharedHeld.clear();
  if (Opened && !Shared && Direction == TWaveDirection::Input) Captures().Remove(Name);
  Opened = Shared = false;
}

std::uint32_t TAlsaPcm::FailureCode() const {
  return Worker ? Worker->FailureCode() : MMSYSERR_NOERROR;
}
