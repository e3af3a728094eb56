#pragma once

// The ALSA side of a wave device: opens a PCM for 48000 Hz mono 16-bit
// samples, and on a worker thread of its own fills (capture) or plays
// (playback) the queued buffers one after the other. Each buffer is handed to
// Done exactly once, in queue order: a capture buffer when it is full, a
// playback buffer when the device has played its last sample. Overruns and
// underruns are recovered; any other device error goes to Failed and stops
// the transfer until the owner resets and closes. Used by TWaveDevice, which
// carries the notifications over to the GUI thread. Every call returns 0 or
// one of the MMResult codes.

#include "devices/TWaveHeader.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// ALSA's handle, declared here so that users of the wave objects need not
// include ALSA.
struct _snd_pcm;
using snd_pcm_t = _snd_pcm;

// The MMResult code for a negative ALSA or errno error.
std::uint32_t MMResultFromAlsa(int Error);

class TAlsaPcm {
 public:
  static constexpr unsigned SampleRate = 48000;  // Hz

  // Both are called on the worker thread.
  struct TEvents {
    std::function<void(TWaveHeader*)> Done;
    std::function<void(std::uint32_t)> Failed;
  };

  TAlsaPcm(TWaveDirection Direction, TEvents Events);
  ~TAlsaPcm();
  TAlsaPcm(const TAlsaPcm&) = delete;
  TAlsaPcm& operator=(const TAlsaPcm&) = delete;

  std::uint32_t Open(const std::string& PcmName);
  // Appends a buffer; playback starts with the first one.
  std::uint32_t Queue(TWaveHeader* Header);
  // Capture begins; samples that arrive while no buffer is queued are lost.
  std::uint32_t Start();
  // Stops the device and hands every queued buffer to Done before returning
  // (a capture buffer with the samples it got so far).
  std::uint32_t Reset();
  // WAVERR_STILLPLAYING while buffers are queued.
  std::uint32_t Close();
  bool IsOpen() const { return Pcm != nullptr; }

  // The PCM can be opened and takes 48000 Hz mono 16-bit samples (it is
  // closed again at once), or it is busy.
  static bool Accepts(const std::string& PcmName, TWaveDirection Direction);

 private:
  struct TPlaying {
    TWaveHeader* Header;
    std::uint64_t End;  // frames written to the device when it was complete
  };

  std::uint32_t SetUp();
  void Run();
  // The worker's steps; each runs with Lock held and releases it only
  // around device calls and waits.
  void Transfer(std::unique_lock<std::mutex>& Lock);
  void Capture(std::unique_lock<std::mutex>& Lock, TWaveHeader* Header);
  void Play(std::unique_lock<std::mutex>& Lock, TWaveHeader* Header);
  void ReturnPlayed();
  void Underrun();
  void Recover(int Error);
  void Fail(int Error);
  void ReturnAll();
  void Wait(std::unique_lock<std::mutex>& Lock, bool ForDevice, int TimeoutMs);
  void Wake();
  void Finish(TWaveHeader* Header);

  const TWaveDirection Direction;
  const TEvents Events;
  snd_pcm_t* Pcm = nullptr;
  unsigned long BufferFrames = 0;  // frames the device's ring buffer holds
  int WakeFd = -1;                 // eventfd that interrupts the worker's poll
  std::thread Worker;

  // Shared with the worker, under Mutex.
  std::mutex Mutex;
  std::condition_variable ResetDone;
  std::deque<TWaveHeader*> Waiting;  // queued, not yet (completely) transferred
  std::deque<TPlaying> Playing;      // playback: written, not yet played
  std::size_t Offset = 0;            // samples of Waiting.front() transferred
  std::uint64_t FramesWritten = 0;   // playback: frames handed to the device
  bool Started = false;              // capture: Start was called
  bool Running = false;              // capture: the device was started
  std::uint32_t FailCode = 0;        // non-zero: a device error stopped the transfer
  bool ResetRequested = false;
  bool Quit = false;
};
