#pragma once

// The sound side of a wave device: opens a PCM for 48000 Hz mono 16-bit
// samples, and on a worker thread of its own fills (capture) or plays
// (playback) the queued buffers one after the other. Each buffer is handed to
// Done exactly once, in queue order: a capture buffer when it is full, a
// playback buffer when the device has played its last sample. Used by
// TWaveDevice, which carries the notifications over to the GUI thread. Every
// call returns 0 or one of the MMResult codes.
//
// Device errors: overruns, underruns and suspends are recovered at once;
// other errors (a sound server restarting, a card hiccup) are retried by
// preparing the device again a few times, then by opening it anew a few
// times, each after a growing pause. Only when that fails, or the device
// has gone, is it lost: every buffer it still holds goes to Done (capture
// buffers with what they got), then Failed comes once, later calls return
// its code, and Close succeeds. No lock is held while the device is
// called, so the GUI thread's calls never wait on a slow device.
//
// A second capture open of a device this program already records from does
// not touch the device (card devices refuse it): it gives a shared handle
// that holds its buffers until Reset and cannot be started.

#include "devices/TAlsaStream.h"
#include "devices/TPcmStream.h"
#include "devices/TWaveHeader.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Where a wave device's streams come from, and how hard a failing one is
// brought back.
struct TPcmDriver {
  TPcmOpener Open = &TAlsaStream::Open;
  // The pause before each attempt: first to prepare the device again, then
  // to open it anew. Milliseconds.
  std::vector<int> PreparePausesMs{10, 50, 100};
  std::vector<int> ReopenPausesMs{250, 500, 1000, 2000};
};

class TAlsaPcm {
 public:
  // Called on the worker thread (Done also inside Reset of a shared handle).
  struct TEvents {
    std::function<void(TWaveHeader*)> Done;
    std::function<void(std::uint32_t)> Failed;
  };

  TAlsaPcm(TWaveDirection direction, TEvents events, TPcmDriver driver = {});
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
  bool IsOpen() const { return Opened; }
  // The code that Failed gave, 0 while the device works.
  std::uint32_t FailureCode() const;
  // A second capture handle on a device already open here.
  bool IsShared() const { return Shared; }

 private:
  using Clock = std::chrono::steady_clock;
  using Lock = std::unique_lock<std::mutex>;
  struct TPlaying {
    TWaveHeader* Header;
    std::uint64_t End;  // frames written to the device when it was complete
  };

  void Run();
  // The worker's steps; each runs with the lock held and releases it only
  // around device calls and waits.
  void Transfer(Lock& L);
  void Capture(Lock& L, TWaveHeader* Header);
  void Play(Lock& L, TWaveHeader* Header);
  void ReturnPlayed(Lock& L);
  void Underrun(Lock& L);
  void DeviceError(Lock& L, int Error);
  void Climb(int Error);
  void RecoveryStep(Lock& L);
  void Fail(int Error);
  void ReturnAll(Lock& L);
  void ReturnHeld();
  void Wait(Lock& L, bool ForDevice, int TimeoutMs);
  void Wake();
  void Finish(TWaveHeader* Header);
  void Progress() { Failures = 0; }

  const TWaveDirection Direction;
  const TEvents Events;
  const TPcmDriver Driver;
  std::string Name;                    // the PCM opened, for reopening it
  std::unique_ptr<TPcmStream> Stream;  // used by the worker only while it runs
  bool Opened = false;                 // owner's thread
  bool Shared = false;                 // owner's thread
  int WakeFd = -1;                     // eventfd that interrupts the worker's poll
  std::thread Worker;

  // Shared with the worker, under Mutex.
  mutable std::mutex Mutex;
  std::condition_variable ResetDone;
  std::deque<TWaveHeader*> Waiting;  // queued, not yet (completely) transferred
  std::deque<TPlaying> Playing;      // playback: written, not yet played
  std::size_t Offset = 0;            // samples of Waiting.front() transferred
  std::uint64_t FramesWritten = 0;   // playback: frames handed to the device
  bool Started = false;              // capture: Start was called
  bool Running = false;              // capture: the device was started
  std::uint32_t FailCode = 0;        // non-zero: the device is lost
  int Failures = 0;                  // device errors since the last transfer
  int Trouble = 0;                   // the latest of them
  bool Recovering = false;           // a recovery attempt is due at RetryAt
  Clock::time_point RetryAt;
  bool ResetRequested = false;
  bool Quit = false;
};
