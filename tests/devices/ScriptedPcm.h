#pragma once

// A sound device for tests of the wave devices and of what drives them: it
// moves samples at once (capture gives a running count, playback leaves
// the ring as soon as written, and is heard then unless DelayOf says
// otherwise) until HealthyFrames have moved; then trouble begins:
// every device call fails with Error and every opening gives ReopenCode,
// until TroubleCalls such failures have been given, after which the device
// works again (a sound server that restarted). An endless trouble with
// ReopenCode MMSYSERR_BADDEVICEID is a card that was unplugged. Header only,
// so that tests of other folders can use it.

#include "devices/MMErrorText.h"
#include "devices/TAlsaPcm.h"
#include "devices/TPcmStream.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

class TScriptedPcm {
 public:
  static constexpr std::size_t Endless = std::numeric_limits<std::size_t>::max();

  // Set by the test before the device is opened.
  std::size_t HealthyFrames = Endless;
  int Error = -EIO;
  std::size_t TroubleCalls = Endless;
  std::uint32_t ReopenCode = MMSYSERR_BADDEVICEID;
  bool Exclusive = false;  // a second open of an open device gives MMSYSERR_ALLOCATED
  // Called inside Recover (an overrun or a resume), and inside Start,
  // without the script's lock.
  std::function<void()> OnRecover, OnStart;
  // Playback: the frames the device says are yet to be heard once Written
  // frames have been written (a sound server's latency), or a negative
  // errno; called with the script's lock held. None: everything written is
  // heard at once.
  std::function<long(std::size_t Written)> DelayOf;

  // The driver for a wave device, with no pauses between recovery attempts.
  TPcmDriver Driver() {
    TPcmDriver driver;
    driver.Open = [this](const std::string&, TWaveDirection direction,
                         std::unique_ptr<TPcmStream>& stream) { return Open(direction, stream); };
    driver.PreparePausesMs.assign(driver.PreparePausesMs.size(), 0);
    driver.ReopenPausesMs.assign(driver.ReopenPausesMs.size(), 0);
    return driver;
  }

  int Opens() const {
    std::lock_guard lock(Mutex);
    return OpenCount;
  }
  std::size_t Moved() const {
    std::lock_guard lock(Mutex);
    return FramesMoved;
  }
  // Playback: the frames written up to the last one that was not silent.
  std::size_t SoundEnd() const {
    std::lock_guard lock(Mutex);
    return SoundEndFrames;
  }
  // Playback: the frames heard once Written have been written.
  std::size_t Heard(std::size_t Written) const {
    std::lock_guard lock(Mutex);
    return HeardLocked(Written);
  }
  // The next capture read gives Error once (-EPIPE for an overrun,
  // -ESTRPIPE for a suspend), whatever the trouble state.
  void FailNextRead(int error) {
    std::lock_guard lock(Mutex);
    NextReadError = error;
  }

 private:
  class TStream final : public TPcmStream {
   public:
    TStream(TScriptedPcm& script) : S(script) {}
    ~TStream() override {
      std::lock_guard lock(S.Mutex);
      --S.OpenNow;
    }
    unsigned long RingFrames() const override { return 4096; }
    long Read(std::int16_t* to, unsigned long frames) override {
      {
        std::lock_guard lock(S.Mutex);
        if (S.NextReadError != 0) return std::exchange(S.NextReadError, 0);
      }
      return S.Move(frames,
                    [&](std::size_t i, std::size_t n) { to[i] = static_cast<std::int16_t>(n); });
    }
    long Write(const std::int16_t* from, unsigned long frames) override {
      return S.Move(frames, [&](std::size_t i, std::size_t n) {
        if (from[i] != 0) S.SoundEndFrames = n + 1;
      });
    }
    long Avail() override { return S.Call(4096); }
    long Delay() override {
      std::lock_guard lock(S.Mutex);
      return S.DelayOf ? S.DelayOf(S.FramesMoved) : 0;
    }
    int Start() override {
      if (S.OnStart) S.OnStart();
      return static_cast<int>(S.Call(0));
    }
    bool IsRunning() override { return false; }
    int Drop() override { return 0; }
    int Prepare() override { return static_cast<int>(S.Call(0)); }
    int Recover(int) override {
      if (S.OnRecover) S.OnRecover();
      return 0;
    }
    std::vector<pollfd> PollDescriptors() override { return {}; }
    void PollDone(std::span<pollfd>) override {}

   private:
    TScriptedPcm& S;
  };

  std::uint32_t Open(TWaveDirection, std::unique_ptr<TPcmStream>& stream) {
    {
      std::lock_guard lock(Mutex);
      if (Exclusive && OpenNow > 0) return MMSYSERR_ALLOCATED;
      if (InTrouble() && Failing()) return ReopenCode;
      ++OpenCount;
      ++OpenNow;
    }
    stream = std::make_unique<TStream>(*this);
    return MMSYSERR_NOERROR;
  }

  bool InTrouble() const { return FramesMoved >= HealthyFrames; }
  std::size_t HeardLocked(std::size_t written) const {
    if (!DelayOf) return written;
    return written - std::min(written, static_cast<std::size_t>(std::max(0L, DelayOf(written))));
  }
  // One more failure of the trouble, while it lasts.
  bool Failing() {
    if (FailuresGiven >= TroubleCalls) return false;
    ++FailuresGiven;
    return true;
  }
  // A call that succeeds with Result unless the device is in trouble.
  long Call(long result) {
    std::lock_guard lock(Mutex);
    return InTrouble() && Failing() ? Error : result;
  }
  template <class Fill>
  long Move(unsigned long frames, Fill fill) {
    std::lock_guard lock(Mutex);
    if (InTrouble() && Failing()) return Error;
    // Trouble begins exactly at HealthyFrames.
    const std::size_t n = std::min<std::size_t>(
        frames, HealthyFrames > FramesMoved ? HealthyFrames - FramesMoved : frames);
    for (std::size_t i = 0; i < n; ++i) fill(i, FramesMoved + i);
    FramesMoved += n;
    return static_cast<long>(n);
  }

  mutable std::mutex Mutex;
  int OpenCount = 0;
  int OpenNow = 0;
  std::size_t FramesMoved = 0;
  std::size_t FailuresGiven = 0;
  std::size_t SoundEndFrames = 0;
  int NextReadError = 0;
};
