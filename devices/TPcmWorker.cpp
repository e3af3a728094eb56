#include "devices/TPcmWorker.h"

#include "devices/MMErrorText.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

namespace {

// How often a playback thread with nothing to write looks whether the last
// buffers have been played.
constexpr int PlayedPollMs = 5;

}  // namespace

std::shared_ptr<TPcmWorker> TPcmWorker::Launch(TWaveDirection Direction, TEvents Events,
                                               TPcmDriver Driver, std::string Name,
                                               TPcmOpenResult& Result) {
  Result = MMSYSERR_NOMEM;
  const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd < 0) return nullptr;
  const int limitMs = Driver.OpenLimitMs;
  std::shared_ptr<TPcmWorker> worker(
      new TPcmWorker(Direction, std::move(Events), std::move(Driver), std::move(Name), wakeFd));
  try {
    // The thread holds the worker until it has let go of the device, however
    // long after the owner that may be.
    std::thread([worker] { worker->Run(); }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  Lock lock(worker->Mutex);
  if (!worker->OpenedNow.wait_for(lock, std::chrono::milliseconds(limitMs),
                                  [&] { return worker->OpenDone; })) {
    lock.unlock();
    worker->Abandon();
    Result = {MMSYSERR_ALLOCATED, "it did not answer within " + std::to_string(limitMs) + " ms"};
    return nullptr;
  }
  Result = worker->Opening;
  return Result.Code == MMSYSERR_NOERROR ? worker : nullptr;
}

TPcmWorker::TPcmWorker(TWaveDirection direction, TEvents events, TPcmDriver driver,
                       std::string name, int wakeFd)
    : Direction(direction),
      Events(std::move(events)),
      Driver(std::move(driver)),
      Name(std::move(name)),
      WakeFd(wakeFd) {}

TPcmWorker::~TPcmWorker() { ::close(WakeFd); }

std::uint32_t TPcmWorker::Queue(TWaveHeader* Header) {
  std::lock_guard lock(Mutex);
  if (FailCode != 0) return FailCode;
  if (Header->InQueue) return WAVERR_STILLPLAYING;
  Header->InQueue = true;
  Header->SamplesRecorded = 0;
  Header->SamplesUnplayed = 0;
  Waiting.push_back(Header);
  // The thread waits for a buffer only while it has none; behind others,
  // a buffer changes nothing it waits for, and a wake would only make it
  // look at the device again for nothing.
  if (Waiting.size() == 1) Wake();
  return MMSYSERR_NOERROR;
}

std::uint32_t TPcmWorker::Start() {
  std::lock_guard lock(Mutex);
  if (FailCode != 0) return FailCode;
  Started = true;
  Wake();
  return MMSYSERR_NOERROR;
}

void TPcmWorker::Reset() {
  std::lock_guard lock(Mutex);
  ReturnHeld();
  ++Epoch;
  Started = false;
  StopRequested = true;
  Wake();
}

std::uint32_t TPcmWorker::Close() {
  std::lock_guard lock(Mutex);
  if (!Waiting.empty() || !Playing.empty()) return WAVERR_STILLPLAYING;
  Quit = true;
  Wake();
  return MMSYSERR_NOERROR;
}

void TPcmWorker::Abandon() {
  std::lock_guard lock(Mutex);
  for (const auto& p : Playing) p.Header->InQueue = false;
  for (TWaveHeader* header : Waiting) header->InQueue = false;
  Playing.clear();
  Waiting.clear();
  Offset = 0;
  ++Epoch;
  Abandoned = Quit = true;
  Wake();
}

bool TPcmWorker::WaitClosed(int Ms) {
  Lock lock(Mutex);
  return ClosedNow.wait_for(lock, std::chrono::milliseconds(Ms), [this] { return StreamClosed; });
}

std::uint32_t TPcmWorker::FailureCode() const {
  std::lock_guard lock(Mutex);
  return FailCode;
}

void TPcmWorker::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(WakeFd, &one, sizeof one);
}

void TPcmWorker::Finish(TWaveHeader* Header) {
  Header->InQueue = false;
  Events.Done(Header);
}

// The opening, on this thread, so that a device that does not answer
// keeps only this thread waiting.
bool TPcmWorker::OpenStream() {
  TPcmOpenResult opening = Driver.Open(Name, Direction, Stream);
  std::lock_guard lock(Mutex);
  OpenDone = true;
  Opening = std::move(opening);
  OpenedNow.notify_all();
  return Opening.Code == MMSYSERR_NOERROR;
}

void TPcmWorker::Run() {
  if (!OpenStream()) return;
  Lock lock(Mutex);
  while (!Quit) {
    if (StopRequested) {
      StopDevice(lock);
    } else if (FailCode != 0) {
      Wait(lock, false, -1);
    } else if (Recovering) {
      RecoveryStep(lock);
    } else {
      Transfer(lock);
    }
  }
  lock.unlock();
  Stream.reset();  // as slow as the device makes it: nobody waits for it here
  lock.lock();
  StreamClosed = true;
  ClosedNow.notify_all();
  if (!Abandoned) Events.Closed();
}

// Every held buffer goes back: played ones first, then those still queued
// (the first of a capture with the samples it got).
void TPcmWorker::ReturnHeld() {
  for (const auto& p : Playing) Finish(p.Header);
  Playing.clear();
  for (std::size_t i = 0; i < Waiting.size(); ++i) {
    if (Direction == TWaveDirection::Input) Waiting[i]->SamplesRecorded = i == 0 ? Offset : 0;
    Finish(Waiting[i]);
  }
  Waiting.clear();
  Offset = 0;
}

// After a reset: what the device still holds is dropped, and it is ready
// to start again.
void TPcmWorker::StopDevice(Lock& L) {
  StopRequested = false;
  FramesWritten = 0;
  Running = false;
  if (FailCode != 0 || Recovering) return;  // a recovery under way goes on by itself
  L.unlock();
  Stream->Drop();
  const int err = Stream->Prepare();
  L.lock();
  if (err < 0) DeviceError(L, err);
}

void TPcmWorker::Transfer(Lock& L) {
  if (Direction == TWaveDirection::Input) {
    if (!Started || Waiting.empty()) return Wait(L, false, -1);
    if (!Running) {
      L.unlock();
      // After a resume from suspend the device is running already.
      const int err = Stream->IsRunning() ? 0 : Stream->Start();
      L.lock();
      if (err < 0) return DeviceError(L, err);
      Running = true;
      // The owner may have reset or abandoned the device meanwhile and
      // taken the buffers back: the loop looks at the state again.
      return;
    }
    return Capture(L, Waiting.front());
  }
  ReturnPlayed(L);
  if (Recovering || FailCode != 0 || StopRequested) return;
  if (!Waiting.empty()) return Play(L, Waiting.front());
  Wait(L, false, Playing.empty() ? -1 : PlayedPollMs);
}

// The samples come into the thread's own block and go into the buffer
// under the lock, unless the buffer went back to its owner meanwhile.
void TPcmWorker::Capture(Lock& L, TWaveHeader* Header) {
  const std::size_t want = Header->Samples.size() - Offset;
  Block.resize(want);
  const std::uint64_t epoch = Epoch;
  L.unlock();
  const long n = Stream->Read(Block.data(), want);
  L.lock();
  if (n > 0) {
    if (Epoch != epoch) return;
    Progress();
    std::copy_n(Block.begin(), n, Header->Samples.begin() + static_cast<std::ptrdiff_t>(Offset));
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

// The samples are copied out of the buffer under the lock and written from
// the thread's own block; what was written for a buffer that went back
// meanwhile is dropped with the reset that took it.
void TPcmWorker::Play(Lock& L, TWaveHeader* Header) {
  const std::size_t want = Header->Samples.size() - Offset;
  Block.assign(Header->Samples.begin() + static_cast<std::ptrdiff_t>(Offset),
               Header->Samples.end());
  const std::uint64_t epoch = Epoch;
  L.unlock();
  const long n = Stream->Write(Block.data(), want);
  L.lock();
  if (n > 0) {
    if (Epoch != epoch) return;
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

// A buffer comes back when the device's ring no longer holds any of its
// samples, so that the owner refills it in time; it says how much of what
// was written up to its end the device is still to play, which behind a
// sound server is more than the ring.
void TPcmWorker::ReturnPlayed(Lock& L) {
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
  if (Playing.empty() || Playing.front().End > played) return;
  // Only this thread writes, so FramesWritten holds while the lock is off;
  // a reset meanwhile has taken the buffers back.
  L.unlock();
  const long delay = Stream->Delay();
  L.lock();
  const auto unheard = static_cast<std::uint64_t>(std::max(0L, delay));  // an error says nothing
  const std::uint64_t heard = FramesWritten - std::min(FramesWritten, unheard);
  while (!Playing.empty() && Playing.front().End <= played) {
    const TPlaying p = Playing.front();
    Playing.pop_front();
    p.Header->SamplesUnplayed = p.End > heard ? p.End - heard : 0;
    Finish(p.Header);
  }
}

// The ring ran empty: everything written has been played.
void TPcmWorker::Underrun(Lock& L) {
  for (const auto& p : Playing) Finish(p.Header);
  Playing.clear();
  DeviceError(L, -EPIPE);
}

// Overruns, underruns and suspends are the device's ordinary recoveries;
// anything else goes to the ladder of Climb.
void TPcmWorker::DeviceError(Lock& L, int Error) {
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
void TPcmWorker::Climb(int Error) {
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
void TPcmWorker::RecoveryStep(Lock& L) {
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
  const std::uint32_t code = Driver.Open(Name, Direction, Stream).Code;
  L.lock();
  if (code != MMSYSERR_NOERROR) return Climb(Trouble);  // the first error says more
  for (const auto& p : Playing) Finish(p.Header);
  Playing.clear();
  FramesWritten = 0;
}

void TPcmWorker::Fail(int Error) {
  Recovering = false;
  FailCode = MMResultFromAlsa(Error);
  if (FailCode == MMSYSERR_NOERROR) FailCode = MMSYSERR_ERROR;
  ReturnHeld();
  if (!Abandoned) Events.Failed(FailCode);
}

void TPcmWorker::Wait(Lock& L, bool ForDevice, int TimeoutMs) {
  L.unlock();
  std::vector<pollfd> fds;
  if (ForDevice && Stream) fds = Stream->PollDescriptors();
  const std::size_t deviceFds = fds.size();
  fds.push_back({WakeFd, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), TimeoutMs) > 0 && deviceFds > 0)
    Stream->PollDone(std::span(fds.data(), deviceFds));
  if (fds.back().revents & POLLIN) {  // else there is nothing to take
    std::uint64_t count;
    [[maybe_unused]] const ssize_t n = ::read(WakeFd, &count, sizeof count);
  }
  L.lock();
}
