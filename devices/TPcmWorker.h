#pragma once

// One sound stream and the thread that opens and drives it: fills
// (capture) or plays (playback) the queued buffers one after the other.
// Made by TAlsaPcm at each open and shared with the thread, which keeps it
// alive until it has let go of the device: the owner may go meanwhile.
//
// The owner's calls take the lock only briefly and never call the device,
// so none of them waits on a device that does not return; the thread
// calls the device without the lock. The thread never touches a buffer's
// samples without the lock either: it records into and plays from a block
// of its own, so that a buffer handed back to the owner (by Reset, or when
// the owner gives the device up) is the owner's alone at once.
//
// Device errors: overruns, underruns and suspends are recovered at once;
// other errors (a sound server restarting, a card hiccup) are retried by
// preparing the device again a few times, then by opening it anew a few
// times, each after a growing pause. Only when that fails is the device
// lost: every buffer it still holds goes to Done, then Failed comes once.

#include "devices/MMErrorText.h"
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
#include <vector>

// Where a wave device's streams come from, and how hard a failing one is
// brought back.
struct TPcmDriver {
  TPcmOpener Open = &TAlsaStream::Open;
  // The pause before each attempt: first to prepare the device again, then
  // to open it anew. Milliseconds.
  std::vector<int> PreparePausesMs{10, 50, 100};
  std::vector<int> ReopenPausesMs{250, 500, 1000, 2000};
  // The longest an opening is waited for before the device counts as not
  // answering, and the longest a device that is being destroyed is waited
  // for to let go of its stream before it is left to do so on its own.
  // Milliseconds.
  int OpenLimitMs = 2000;
  int LetGoMs = 2000;
};

class TPcmWorker {
 public:
  // Called on the worker thread with the worker's lock held, or inside the
  // owner's Reset; never after Abandon.
  struct TEvents {
    std::function<void(TWaveHeader*)> Done;
    std::function<void(std::uint32_t)> Failed;
    // The stream is closed: the device is free for the next opening.
    std::function<void()> Closed;
  };

  // Starts the thread, which opens the device called Name, and waits for
  // the opening for at most the driver's OpenLimitMs: the worker, or
  // nullptr with Result set (MMSYSERR_ALLOCATED when the device did not
  // answer in time; its thread goes on alone and closes what it opened).
  static std::shared_ptr<TPcmWorker> Launch(TWaveDirection Direction, TEvents Events,
                                            TPcmDriver Driver, std::string Name,
                                            TPcmOpenResult& Result);
  ~TPcmWorker();
  TPcmWorker(const TPcmWorker&) = delete;
  TPcmWorker& operator=(const TPcmWorker&) = delete;

  std::uint32_t Queue(TWaveHeader* Header);
  std::uint32_t Start();
  // Every held buffer goes to Done at once (a capture buffer with the
  // samples it got so far); the thread stops the device as soon as it can.
  void Reset();
  // WAVERR_STILLPLAYING while buffers are held; else the thread closes the
  // stream and ends, and Closed comes once it has.
  std::uint32_t Close();
  // No event comes any more and every held buffer is the owner's again
  // (without Done); the thread ends on its own once the device returns.
  void Abandon();
  // Waits at most Ms milliseconds for the thread to let go of the stream.
  bool WaitClosed(int Ms);
  std::uint32_t FailureCode() const;

 private:
  using Clock = std::chrono::steady_clock;
  using Lock = std::unique_lock<std::mutex>;
  struct TPlaying {
    TWaveHeader* Header;
    std::uint64_t End;  // frames written to the device when it was complete
  };

  TPcmWorker(TWaveDirection direction, TEvents events, TPcmDriver driver, std::string name,
             int wakeFd);

  void Run();
  bool OpenStream();
  // The thread's steps; each runs with the lock held and releases it only
  // around device calls and waits.
  void StopDevice(Lock& L);
  void Transfer(Lock& L);
  void Capture(Lock& L, TWaveHeader* Header);
  void Play(Lock& L, TWaveHeader* Header);
  void ReturnPlayed(Lock& L);
  void Underrun(Lock& L);
  void DeviceError(Lock& L, int Error);
  void Climb(int Error);
  void RecoveryStep(Lock& L);
  void Fail(int Error);
  void ReturnHeld();
  void Wait(Lock& L, bool ForDevice, int TimeoutMs);
  void Wake();
  void Finish(TWaveHeader* Header);
  void Progress() { Failures = 0; }

  const TWaveDirection Direction;
  const TEvents Events;
  const TPcmDriver Driver;
  const std::string Name;              // the PCM opened, for opening it anew
  std::unique_ptr<TPcmStream> Stream;  // the thread's alone
  std::vector<std::int16_t> Block;     // the thread's alone: samples on their way
  const int WakeFd;                    // eventfd that interrupts the thread's poll

  // Shared with the owner, under Mutex.
  mutable std::mutex Mutex;
  std::condition_variable OpenedNow;
  std::condition_variable ClosedNow;
  bool OpenDone = false;
  TPcmOpenResult Opening;
  std::deque<TWaveHeader*> Waiting;  // queued, not yet (completely) transferred
  std::deque<TPlaying> Playing;      // playback: written, not yet played
  std::size_t Offset = 0;            // samples of Waiting.front() transferred
  std::uint64_t Epoch = 0;           // counts resets: a transfer begun before one is void
  std::uint64_t FramesWritten = 0;   // playback: frames handed to the device
  bool Started = false;              // capture: Start was called
  bool Running = false;              // capture: the device was started
  std::uint32_t FailCode = 0;        // non-zero: the device is lost
  int Failures = 0;                  // device errors since the last transfer
  int Trouble = 0;                   // the latest of them
  bool Recovering = false;           // a recovery attempt is due at RetryAt
  Clock::time_point RetryAt;
  bool StopRequested = false;  // a reset came: the device is to be stopped
  bool Quit = false;
  bool Abandoned = false;
  bool StreamClosed = false;
};
