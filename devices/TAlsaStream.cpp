#include "devices/TAlsaStream.h"

#include "devices/MMErrorText.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr snd_pcm_uframes_t PeriodFrames = 1024;
// The ring buffer outlasts short stalls of the worker; capture gets more
// because its buffers come back only after the GUI thread has handled them.
constexpr snd_pcm_uframes_t CaptureRingFrames = 8192;
constexpr snd_pcm_uframes_t PlaybackRingFrames = 4096;
constexpr unsigned SampleRate = 48000;  // Hz

snd_pcm_stream_t StreamOf(TWaveDirection direction) {
  return direction == TWaveDirection::Input ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
}

// A failed ALSA call: its code and ALSA's words for it.
TPcmOpenResult Failure(int Error) { return {MMResultFromAlsa(Error), snd_strerror(Error)}; }

// Narrows hw to the modem's format; false when the PCM cannot take it.
bool RestrictToFormat(snd_pcm_t* pcm, snd_pcm_hw_params_t* hw) {
  return snd_pcm_hw_params_any(pcm, hw) >= 0 &&
         snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
         snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) >= 0 &&
         snd_pcm_hw_params_set_channels(pcm, hw, 1) >= 0 &&
         snd_pcm_hw_params_set_rate(pcm, hw, SampleRate, 0) >= 0;
}

// Sets the modem's format and ring size.
TPcmOpenResult SetUp(snd_pcm_t* pcm, TWaveDirection direction, unsigned long& ring) {
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  if (!RestrictToFormat(pcm, hw))
    return {WAVERR_BADFORMAT, "it does not take 48000 Hz mono 16-bit samples"};
  snd_pcm_uframes_t period = PeriodFrames;
  int dir = 0;
  snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir);
  snd_pcm_uframes_t frames =
      direction == TWaveDirection::Input ? CaptureRingFrames : PlaybackRingFrames;
  snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &frames);
  if (const int err = snd_pcm_hw_params(pcm, hw); err < 0) return Failure(err);
  snd_pcm_hw_params_get_buffer_size(hw, &frames);
  ring = frames;
  return MMSYSERR_NOERROR;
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

TPcmOpenResult TAlsaStream::Open(const std::string& Name, TWaveDirection Direction,
                                 std::unique_ptr<TPcmStream>& Stream) {
  snd_pcm_t* pcm = nullptr;
  // Non-blocking, so that a busy device is reported instead of waited for.
  if (const int err = snd_pcm_open(&pcm, Name.c_str(), StreamOf(Direction), SND_PCM_NONBLOCK);
      err < 0)
    return Failure(err);
  unsigned long ring = 0;
  if (TPcmOpenResult set = SetUp(pcm, Direction, ring); set.Code != MMSYSERR_NOERROR) {
    snd_pcm_close(pcm);
    return set;
  }
  Stream.reset(new TAlsaStream(pcm, ring));
  return MMSYSERR_NOERROR;
}

bool TAlsaStream::Accepts(const std::string& Name, TWaveDirection Direction) {
  snd_pcm_t* pcm = nullptr;
  // A device in use by another program cannot be asked; it is listed as
  // usable, and opening it while it is still busy says so.
  if (const int err = snd_pcm_open(&pcm, Name.c_str(), StreamOf(Direction), SND_PCM_NONBLOCK);
      err < 0)
    return err == -EBUSY;
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  const bool ok = RestrictToFormat(pcm, hw);
  snd_pcm_close(pcm);
  return ok;
}

TAlsaStream::~TAlsaStream() { snd_pcm_close(Pcm); }

long TAlsaStream::Read(std::int16_t* To, unsigned long Frames) {
  return snd_pcm_readi(Pcm, To, Frames);
}

long TAlsaStream::Write(const std::int16_t* From, unsigned long Frames) {
  return snd_pcm_writei(Pcm, From, Frames);
}

long TAlsaStream::Avail() { return snd_pcm_avail(Pcm); }

long TAlsaStream::Delay() {
  snd_pcm_sframes_t frames = 0;
  const int err = snd_pcm_delay(Pcm, &frames);
  return err < 0 ? err : std::max<long>(0, frames);
}

int TAlsaStream::Start() { return snd_pcm_start(Pcm); }

bool TAlsaStream::IsRunning() { return snd_pcm_state(Pcm) == SND_PCM_STATE_RUNNING; }

int TAlsaStream::Drop() { return snd_pcm_drop(Pcm); }

int TAlsaStream::Prepare() { return snd_pcm_prepare(Pcm); }

int TAlsaStream::Recover(int Error) { return snd_pcm_recover(Pcm, Error, 1); }

std::vector<pollfd> TAlsaStream::PollDescriptors() {
  std::vector<pollfd> fds(
      static_cast<std::size_t>(std::max(0, snd_pcm_poll_descriptors_count(Pcm))));
  const int n = snd_pcm_poll_descriptors(Pcm, fds.data(), static_cast<unsigned>(fds.size()));
  fds.resize(static_cast<std::size_t>(std::max(0, n)));
  return fds;
}

// Plugins (dmix, dsnoop, sound-server bridges) clear their wake-up source
// here; without it their descriptors stay ready and the worker spins.
void TAlsaStream::PollDone(std::span<pollfd> Fds) {
  unsigned short revents = 0;
  snd_pcm_poll_descriptors_revents(Pcm, Fds.data(), static_cast<unsigned>(Fds.size()), &revents);
}
