#include "devices/TAlsaPcm.h"

#include "devices/MMErrorText.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

constexpr snd_pcm_uframes_t PeriodFrames = 1024;
// The ring buffer outlasts short stalls of the worker; capture gets more
// because its buffers come back only after the GUI thread has handled them.
constexpr snd_pcm_uframes_t CaptureRingFrames = 8192;
constexpr snd_pcm_uframes_t PlaybackRingFrames = 4096;
// How often a playback worker with nothing to write looks whether the last
// buffers have been played.
constexpr int PlayedPollMs = 5;

snd_pcm_stream_t StreamOf(TWaveDirection direction) {
  return direction == TWaveDirection::Input ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
}

// Narrows hw to the modem's format; false when the PCM cannot take it.
bool RestrictToFormat(snd_pcm_t* pcm, snd_pcm_hw_params_t* hw) {
  return snd_pcm_hw_params_any(pcm, hw) >= 0 &&
         snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
         snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) >= 0 &&
         snd_pcm_hw_params_set_channels(pcm, hw, 1) >= 0 &&
         snd_pcm_hw_params_set_rate(pcm, hw, TAlsaPcm::SampleRate, 0) >= 0;
}

}  // namespace

std::uint32_t MMResultFromAlsa(int Error) {
  switch (-Error) {
    case 0:
      return MMSYSERR_NOERROR;
    case ENOENT:
      return MMSYSERR_BADDEVICEID;  // no PCM or card of that name
    case ENODEV:
    case ENXIO:
    case ESHUTDOWN:
      return MMSYSERR_NODRIVER;  // the device is gone
    case EBUSY:
    case EAGAIN:
      return MMSYSERR_ALLOCATED;
    case ENOMEM:
      return MMSYSERR_NOMEM;
    case EACCES:
    case EPERM:
      return MMSYSERR_NOTENABLED;
    case EBADFD:
      return MMSYSERR_INVALHANDLE;
    case ENOSYS:
      return MMSYSERR_NOTSUPPORTED;
    case EINVAL:
      return MMSYSERR_INVALPARAM;
    default:
      return MMSYSERR_ERROR;
  }
}

TAlsaPcm::TAlsaPcm(TWaveDirection direction, TEvents events)
    : Direction(direction), Events(std::move(events)) {}

TAlsaPcm::~TAlsaPcm() {
  if (!IsOpen()) return;
  Reset();
  Close();
}

bool TAlsaPcm::Accepts(const std::string& PcmName, TWaveDirection Direction) {
  snd_pcm_t* pcm = nullptr;
  // A device in use by another program cannot be asked; it is listed as
  // usable, and opening it while it is still busy says so.
  if (const int err = snd_pcm_open(&pcm, PcmName.c_str(), StreamOf(Direction), SND_PCM_NONBLOCK);
      err < 0)
    return err == -EBUSY;
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  const bool ok = RestrictToFormat(pcm, hw);
  snd_pcm_close(pcm);
  return ok;
}

std::uint32_t TAlsaPcm::Open(const std::string& PcmName) {
  if (Pcm) return MMSYSERR_ALLOCATED;
  // Non-blocking, so that a busy device is reported instead of waited for.
  const int err = snd_pcm_open(&Pcm, PcmName.c_str(), StreamOf(Direction), SND_PCM_NONBLOCK);
  if (err < 0) {
    Pcm = nullptr;
    return MMResultFromAlsa(err);
  }
  if (const std::uint32_t code = SetUp(); code != MMSYSERR_NOERROR) {
    snd_pcm_close(Pcm);
    Pcm = nullptr;
    return code;
  }
  WakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (WakeFd < 0) {
    snd_pcm_close(Pcm);
    Pcm = nullptr;
    return MMSYSERR_NOMEM;
  }
  Offset = 0;
  FramesWritten = 0;
  Started = Running = ResetRequested = Quit = false;
  FailCode = 0;
  Worker = std::thread(&TAlsaPcm::Run, this);
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::SetUp() {
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  if (!RestrictToFormat(Pcm, hw)) return WAVERR_BADFORMAT;
  snd_pcm_uframes_t period = PeriodFrames;
  int dir = 0;
  snd_pcm_hw_params_set_period_size_near(Pcm, hw, &period, &dir);
  snd_pcm_uframes_t ring =
      Direction == TWaveDirection::Input ? CaptureRingFrames : PlaybackRingFrames;
  snd_pcm_hw_params_set_buffer_size_near(Pcm, hw, &ring);
  if (const int err = snd_pcm_hw_params(Pcm, hw); err < 0) return MMResultFromAlsa(err);
  snd_pcm_uframes_t frames = 0;
  snd_pcm_hw_params_get_buffer_size(hw, &frames);
  BufferFrames = frames;
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Queue(TWaveHeader* Header) {
  if (!Pcm) return MMSYSERR_INVALHANDLE;
  if (Header == nullptr || Header->Samples.empty()) return MMSYSERR_INVALPARAM;
  std::lock_guard lock(Mutex);
  if (FailCode != 0) return FailCode;
  if (Header->InQueue) return WAVERR_STILLPLAYING;
  Header->InQueue = true;
  Header->SamplesRecorded = 0;
  Waiting.push_back(Header);
  Wake();
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Start() {
  if (!Pcm) return MMSYSERR_INVALHANDLE;
  if (Direction != TWaveDirection::Input) return MMSYSERR_NOTSUPPORTED;
  std::lock_guard lock(Mutex);
  if (FailCode != 0) return FailCode;
  Started = true;
  Wake();
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Reset() {
  if (!Pcm) return MMSYSERR_INVALHANDLE;
  std::unique_lock lock(Mutex);
  ResetRequested = true;
  Wake();
  ResetDone.wait(lock, [this] { return !ResetRequested; });
  return MMSYSERR_NOERROR;
}

std::uint32_t TAlsaPcm::Close() {
  if (!Pcm) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard lock(Mutex);
    if (!Waiting.empty() || !Playing.empty()) return WAVERR_STILLPLAYING;
    Quit = true;
    Wake();
  }
  Worker.join();
  snd_pcm_close(Pcm);
  Pcm = nullptr;
  ::close(WakeFd);
  WakeFd = -1;
  return MMSYSERR_NOERROR;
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
  std::unique_lock lock(Mutex);
  while (!Quit) {
    if (ResetRequested) {
      ReturnAll();
      ResetRequested = false;
      ResetDone.notify_all();
    } else if (FailCode != 0) {
      Wait(lock, false, -1);
    } else {
      Transfer(lock);
    }
  }
}

void TAlsaPcm::ReturnAll() {
  snd_pcm_drop(Pcm);
  for (const auto& p : Playing) Finish(p.Header);
  Playing.clear();
  for (std::size_t i = 0; i < Waiting.size(); ++i) {
    if (Direction == TWaveDirection::Input) Waiting[i]->SamplesRecorded = i == 0 ? Offset : 0;
    Finish(Waiting[i]);
  }
  Waiting.clear();
  Offset = 0;
  FramesWritten = 0;
  Started = Running = false;
  // The device comes back into use only when it can be prepared again.
  const int err = snd_pcm_prepare(Pcm);
  FailCode = err < 0 ? MMResultFromAlsa(err) : 0;
}

void TAlsaPcm::Transfer(std::unique_lock<std::mutex>& Lock) {
  if (Direction == TWaveDirection::Input) {
    if (!Started || Waiting.empty()) return Wait(Lock, false, -1);
    if (!Running) {
      // After a resume from suspend the device is running already.
      if (snd_pcm_state(Pcm) != SND_PCM_STATE_RUNNING)
        if (const int err = snd_pcm_start(Pcm); err < 0) return Fail(err);
      Running = true;
    }
    return Capture(Lock, Waiting.front());
  }
  ReturnPlayed();
  if (FailCode != 0) return;
  if (!Waiting.empty()) return Play(Lock, Waiting.front());
  Wait(Lock, false, Playing.empty() ? -1 : PlayedPollMs);
}

void TAlsaPcm::Capture(std::unique_lock<std::mutex>& Lock, TWaveHeader* Header) {
  std::int16_t* to = Header->Samples.data() + Offset;
  const auto want = static_cast<snd_pcm_uframes_t>(Header->Samples.size() - Offset);
  Lock.unlock();
  const snd_pcm_sframes_t n = snd_pcm_readi(Pcm, to, want);
  Lock.lock();
  if (n > 0) {
    Offset += static_cast<std::size_t>(n);
    if (Offset < Header->Samples.size()) return;
    Waiting.pop_front();
    Header->SamplesRecorded = Offset;
    Offset = 0;
    Finish(Header);
  } else if (n == 0 || n == -EAGAIN) {
    Wait(Lock, true, 100);
  } else {
    Recover(static_cast<int>(n));  // an overrun: capture starts again
  }
}

void TAlsaPcm::Play(std::unique_lock<std::mutex>& Lock, TWaveHeader* Header) {
  const std::int16_t* from = Header->Samples.data() + Offset;
  const auto want = static_cast<snd_pcm_uframes_t>(Header->Samples.size() - Offset);
  Lock.unlock();
  const snd_pcm_sframes_t n = snd_pcm_writei(Pcm, from, want);
  Lock.lock();
  if (n > 0) {
    Offset += static_cast<std::size_t>(n);
    FramesWritten += static_cast<std::uint64_t>(n);
    if (Offset < Header->Samples.size()) return;
    Waiting.pop_front();
    Playing.push_back({Header, FramesWritten});
    Offset = 0;
  } else if (n == 0 || n == -EAGAIN) {
    Wait(Lock, true, 100);
  } else if (n == -EPIPE) {
    Underrun();
  } else {
    Recover(static_cast<int>(n));
  }
}

// A buffer has been played when the device's ring no longer holds any of
// its samples.
void TAlsaPcm::ReturnPlayed() {
  const snd_pcm_sframes_t avail = snd_pcm_avail(Pcm);
  if (avail == -EPIPE) return Underrun();
  if (avail < 0) return Recover(static_cast<int>(avail));
  const std::uint64_t inRing =
      std::min<std::uint64_t>(FramesWritten, BufferFrames > static_cast<unsigned long>(avail)
                                                 ? BufferFrames - static_cast<unsigned long>(avail)
                                                 : 0);
  const std::uint64_t played = FramesWritten - inRing;
  while (!Playing.empty() && Playing.front().End <= played) {
    TWaveHeader* header = Playing.front().Header;
    Playing.pop_front();
    Finish(header);
  }
}

// The ring ran empty: everything written has been played.
void TAlsaPcm::Underrun() {
  for (const auto& p : Playing) Finish(p.Header);
  Playing.clear();
  Recover(-EPIPE);
}

void TAlsaPcm::Recover(int Error) {
  if (Error == -EPIPE || Error == -ESTRPIPE) {
    const int err = snd_pcm_recover(Pcm, Error, 1);
    if (err == 0) {
      Running = false;
      return;
    }
    Error = err;
  }
  Fail(Error);
}

void TAlsaPcm::Fail(int Error) {
  FailCode = MMResultFromAlsa(Error);
  if (FailCode == MMSYSERR_NOERROR) FailCode = MMSYSERR_ERROR;
  Events.Failed(FailCode);
}

void TAlsaPcm::Wait(std::unique_lock<std::mutex>& Lock, bool ForDevice, int TimeoutMs) {
  std::vector<pollfd> fds;
  if (ForDevice) {
    fds.resize(static_cast<std::size_t>(std::max(0, snd_pcm_poll_descriptors_count(Pcm))));
    const int n = snd_pcm_poll_descriptors(Pcm, fds.data(), static_cast<unsigned>(fds.size()));
    fds.resize(static_cast<std::size_t>(std::max(0, n)));
  }
  const auto deviceFds = static_cast<unsigned>(fds.size());
  fds.push_back({WakeFd, POLLIN, 0});
  Lock.unlock();
  if (::poll(fds.data(), fds.size(), TimeoutMs) > 0 && deviceFds > 0) {
    // Plugins (dmix, dsnoop, sound-server bridges) clear their wake-up source
    // here; without it their descriptors stay ready and the worker spins.
    unsigned short revents = 0;
    snd_pcm_poll_descriptors_revents(Pcm, fds.data(), deviceFds, &revents);
  }
  std::uint64_t count;
  [[maybe_unused]] const ssize_t n = ::read(WakeFd, &count, sizeof count);
  Lock.lock();
}
