#include "devices/TAlsaPcm.h"

#include "devices/MMErrorText.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

namespace {

// How often a playback worker with nothing to write looks whether the last
// buffers have been played.
constexpr int PlayedPollMs = 5;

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
  if (!IsOpen()) return;
  Reset();
  Close();
}

std::uint32_t TAlsaPcm::Open(const std::string& PcmName) {
  if (Opened) return MMSYSERR_ALLOCATED;
  if (Direction == TWaveDirection::Input && Captures().Held(PcmName)) {
    Opened = Shared = true;
    return MMSYSERR_NOERROR;
  }
  std::unique_ptr<TPcmStream> stream;
  if (const std::uint32_t code = Driver.Open(PcmName, Direction, stream); code != MMSYSERR_NOERROR)
    return code;
  WakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (WakeFd < 0) return MMSYSERR_NOMEM;
  Stream = std::move(stream);
  Name = PcmName;
  Offset = 0;
  FramesWritten = 0;
  Started = Running = Recovering = ResetRequested = Quit = false;
  FailCode = 0;
  Failures = 0;
  if (Direction == TWaveDirection::Input) Captures().Add(Name);
  Opened = true;
  Worker = std::thread(&TAlsaPcm::Run, this);
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Queue(TWaveHeader* Header) {
  if (!Opened) return MMSYSERR_INVALHANDLE;
  if (Header == nullptr || Header->Samples.empty()) return MMSYSERR_INVALPARAM;
  std::lock_guard lock(Mutex);
  if (FailCode != 0) return FailCode;
  if (Header->InQueue) return WAVERR_STILLPLAYING;
  Header->InQueue = true;
  Header->SamplesRecorded = 0;
  Waiting.push_back(Header);
  if (!Shared) Wake();
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Start() {
  if (!Opened) return MMSYSERR_INVALHANDLE;
  if (Direction != TWaveDirection::Input) return MMSYSERR_NOTSUPPORTED;
  if (Shared) return MMSYSERR_ALLOCATED;  // the device records for the first handle
  std::lock_guard lock(Mutex);
  if (FailCode != 0) return FailCode;
  Started = true;
  Wake();
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Reset() {
  if (!Opened) return MMSYSERR_INVALHANDLE;
  std::unique_lock lock(Mutex);
  if (Shared) {
    ReturnHeld();
    return MMSYSERR_NOERROR;
  }
  ResetRequested = true;
  Wake();
  ResetDone.wait(lock, [this] { return !ResetRequested; });
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Close() {
  if (!Opened) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard lock(Mutex);
    if (!Waiting.empty() || !Playing.empty()) return WAVERR_STILLPLAYING;
    Quit = true;
    if (!Shared) Wake();
  }
  Opened = false;
  if (Shared) {
    Shared = false;
    return MMSYSERR_NOERROR;
  }
  Worker.join();
  Stream.reset();
  if (Direction == TWaveDirection::Input) Captures().Remove(Name);
  ::close(WakeFd);
  WakeFd = -1;
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::FailureCode() const {
  std::lock_guard lock(Mutex);
  return FailCode;
}

void TAlsaPcm::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(WakeFd, &one, sizeof one);
}

void TAlsaPcm::Finish(TWaveHeader* Header) {
  Header->InQueue = false;
  Events.Done(Header);
}

void TAlsaPcm::Run() {
  Lock lock(Mutex);
  while (!Quit) {
    if (ResetRequested) {
      ReturnAll(lock);
      ResetRequested = false;
      ResetDone.notify_all();
    } else if (FailCode != 0) {
      Wait(lock, false, -1);
    } else if (Recovering) {
      RecoveryStep(lock);
    } else {
      Transfer(lock);
    }
  }
}

// Every held buffer goes back: played ones first, then those still queued
// (the first of a capture with the samples it got).
void TAlsaPcm::ReturnHeld() {
  for (const auto& p : Playing) Finish(p.Header);
  Playing.clear();
  for (std::size_t i = 0; i < Waiting.size(); ++i) {
    if (Direction == TWaveDirection::Input) Waiting[i]->SamplesRecorded = i == 0 ? Offset : 0;
    Finish(Waiting[i]);
  }
  Waiting.clear();
  Offset = 0;
}

void TAlsaPcm::ReturnAll(Lock& L) {
  if (FailCode == 0 && Stream) {
    L.unlock();
    Stream->Drop();
    L.lock();
  }
  ReturnHeld();
  FramesWritten = 0;
  Started = Running = false;
  if (FailCode != 0 || Recovering) return;  // a recovery under way goes on by itself
  L.unlock();
  const int err = Stream->Prepare();
  L.lock();
  if (err < 0) DeviceError(L, err);
}

void TAlsaPcm::Transfer(Lock& L) {
  if (Direction == TWaveDirection::Input) {
    if (!Started || Waiting.empty()) return Wait(L, false, -1);
    if (!Running) {
      L.unlock();
      // After a resume from suspend the device is running already.
      const int err = Stream->IsRunning() ? 0 : Stream->Start();
      L.lock();
      if (err < 0) return DeviceError(L, err);
      Running = true;
    }
    return Capture(L, Waiting.front());
  }
  ReturnPlayed(L);
  if (Recovering || FailCode != 0 || ResetRequested) return;
  if (!Waiting.empty()) return Play(L, Waiting.front());
  Wait(L, false, Playing.empty() ? -1 : PlayedPollMs);
}

void TAlsaPcm::Capture(Lock& L, TWaveHeader* Header) {
  std::int16_t* to = Header->Samples.data() + Offset;
  const auto want = static_cast<unsigned long>(Header->Samples.size() - Offset);
  L.unlock();
  const long n = Stream->Read(to, want);
  L.lock();
  if (n > 0) {
    Progress();
    Offset += static_cast<std::size_t>(n);
    if (Offset < Header->Samples.size()) return;
    Waiting.pop_front();
    Header->SamplesRecorded = Offset;
    Offset = 0;
    Finish(Header);
  } else if (n == 0 || n == -EAGAIN) {
    Wait(L, true, 100);
  } else {
    DeviceError(L, static_cast<int>(n));
  }
}

void TAlsaPcm::Play(Lock& L, TWaveHeader* Header) {
  const std::int16_t* from = Header->Samples.data() + Offset;
  const auto want = static_cast<unsigned long>(Header->Samples.size() - Offset);
  L.unlock();
  const long n = Stream->Write(from, want);
  L.lock();
  if (n > 0) {
    Progress();
    Offset += static_cast<std::size_t>(n);
    FramesWritten += static_cast<std::uint64_t>(n);
    if (Offset < Header->Samples.size()) return;
    Waiting.pop_front();
    Playing.push_back({Header, FramesWritten});
    Offset = 0;
  } else if (n == 0 || n == -EAGAIN) {
    Wait(L, true, 100);
  } else if (n == -EPIPE) {
    Underrun(L);
  } else {
    DeviceError(L, static_cast<int>(n));
  }
}

// A buffer has been played when the device's ring no longer holds any of
// its samples.
void TAlsaPcm::ReturnPlayed(Lock& L) {
  L.unlock();
  const long avail = Stream->Avail();
  L.lock();
  if (avail == -EPIPE) return Underrun(L);
  if (avail < 0) return DeviceError(L, static_cast<int>(avail));
  const unsigned long ring = Stream->RingFrames();
  const auto free = static_cast<unsigned long>(avail);
  const std::uint64_t inRing =
      std::min<std::uint64_t>(FramesWritten, ring > free ? ring - free : 0);
  const std::uint64_t played = FramesWritten - inRing;
  while (!Playing.empty() && Playing.front().End <= played) {
    TWaveHeader* header = Playing.front().Header;
    Playing.pop_front();
    Finish(header);
  }
}

// The ring ran empty: everything written has been played.
void TAlsaPcm::Underrun(Lock& L) {
  for (const auto& p : Playing) Finish(p.Header);
  Playing.clear();
  DeviceError(L, -EPIPE);
}

// Overruns, underruns and suspends are the device's ordinary recoveries;
// anything else goes to the ladder of Climb.
void TAlsaPcm::DeviceError(Lock& L, int Error) {
  if (Error == -EPIPE || Error == -ESTRPIPE) {
    L.unlock();
    const int err = Stream->Recover(Error);
    L.lock();
    if (err == 0) {
      Running = false;
      return;
    }
    Error = err;
  }
  Climb(Error);
}

// The next rung of recovery, counted from the last transfer that moved
// samples, so that a device that fails again at once climbs to the top
// instead of being prepared for ever; beyond the top the device is lost.
void TAlsaPcm::Climb(int Error) {
  ++Failures;
  Trouble = Error;
  const auto rung = static_cast<std::size_t>(Failures - 1);
  const auto& prepare = Driver.PreparePausesMs;
  const auto& reopen = Driver.ReopenPausesMs;
  if (rung >= prepare.size() + reopen.size()) return Fail(Error);
  const int pause = rung < prepare.size() ? prepare[rung] : reopen[rung - prepare.size()];
  Recovering = true;
  RetryAt = Clock::now() + std::chrono::milliseconds(pause);
}

// One attempt to bring the device back, once its pause has passed: prepare
// it again, or, higher up, close and open it anew. A new device has played
// nothing of what the old one held.
void TAlsaPcm::RecoveryStep(Lock& L) {
  if (const auto left = RetryAt - Clock::now(); left > Clock::duration::zero()) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    return Wait(L, false, static_cast<int>(std::max<long long>(1, ms)));
  }
  Recovering = false;
  Running = false;
  if (static_cast<std::size_t>(Failures) <= Driver.PreparePausesMs.size()) {
    L.unlock();
    const int err = Stream->Prepare();
    L.lock();
    if (err < 0) Climb(err);
    return;
  }
  L.unlock();
  Stream.reset();
  const std::uint32_t code = Driver.Open(Name, Direction, Stream);
  L.lock();
  if (code != MMSYSERR_NOERROR) return Climb(Trouble);  // the first error says more
  for (const auto& p : Playing) Finish(p.Header);
  Playing.clear();
  FramesWritten = 0;
}

void TAlsaPcm::Fail(int Error) {
  Recovering = false;
  FailCode = MMResultFromAlsa(Error);
  if (FailCode == MMSYSERR_NOERROR) FailCode = MMSYSERR_ERROR;
  ReturnHeld();
  Events.Failed(FailCode);
}

void TAlsaPcm::Wait(Lock& L, bool ForDevice, int TimeoutMs) {
  L.unlock();
  std::vector<pollfd> fds;
  if (ForDevice && Stream) fds = Stream->PollDescriptors();
  const std::size_t deviceFds = fds.size();
  fds.push_back({WakeFd, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), TimeoutMs) > 0 && deviceFds > 0)
    Stream->PollDone(std::span(fds.data(), deviceFds));
  std::uint64_t count;
  [[maybe_unused]] const ssize_t n = ::read(WakeFd, &count, sizeof count);
  L.lock();
}
