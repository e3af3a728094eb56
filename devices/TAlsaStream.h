#pragma once

// An ALSA PCM opened at the modem's format (48000 Hz mono 16-bit,
// interleaved, non-blocking) as a TPcmStream for the wave-device worker.

#include "devices/TPcmStream.h"

// ALSA's handle, declared here so that users need not include ALSA.
struct _snd_pcm;
using snd_pcm_t = _snd_pcm;

// The MMResult code for a negative ALSA or errno error.
std::uint32_t MMResultFromAlsa(int Error);

class TAlsaStream final : public TPcmStream {
 public:
  // A TPcmOpener: opens an ALSA PCM by name.
  static TPcmOpenResult Open(const std::string& Name, TWaveDirection Direction,
                             std::unique_ptr<TPcmStream>& Stream);
  // The PCM can be opened and takes the modem's format (it is closed again
  // at once), or it is busy.
  static bool Accepts(const std::string& Name, TWaveDirection Direction);

  ~TAlsaStream() override;
  TAlsaStream(const TAlsaStream&) = delete;
  TAlsaStream& operator=(const TAlsaStream&) = delete;

  unsigned long RingFrames() const override { return Ring; }
  long Read(std::int16_t* To, unsigned long Frames) override;
  long Write(const std::int16_t* From, unsigned long Frames) override;
  long Avail() override;
  long Delay() override;
  int Start() override;
  bool IsRunning() override;
  int Drop() override;
  int Prepare() override;
  int Recover(int Error) override;
  std::vector<pollfd> PollDescriptors() override;
  void PollDone(std::span<pollfd> Fds) override;

 private:
  TAlsaStream(snd_pcm_t* pcm, unsigned long ring) : Pcm(pcm), Ring(ring) {}

  snd_pcm_t* const Pcm;
  const unsigned long Ring;  // frames
};
