#pragma once

// A sound device whose stop does not return, as a sound server stopped in
// mid-stream leaves it: it records silence and plays in real time until it
// is stopped (dropped or closed), and the stop then blocks until the test
// opens the gate, or for HoldMs at most so that a test of code that waits
// for it ends, failing. Its opening can be made to block in the gate as
// well (a server stopped before the device is opened). The gate belongs to the test and to every
// stream opened through its driver, so it outlives whichever goes first, and it tells when the last
// of those streams was destroyed. Header only, so that tests of other folders can use it.

#include "devices/MMErrorText.h"
#include "devices/TAlsaPcm.h"
#include "devices/TPcmStream.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class TStopGate {
 public:
  explicit TStopGate(int holdMs = 10000) : HoldMs(holdMs) {}

  // Where a stop (or an opening) of the device blocks.
  void Pass() {
    std::unique_lock lock(Mutex);
    ++Blocked;
    Changed.wait_for(lock, std::chrono::milliseconds(HoldMs), [this] { return Opened; });
    --Blocked;
  }
  void Open() {
    std::lock_guard lock(Mutex);
    Opened = true;
    Changed.notify_all();
  }
  // A stop or an opening is blocked in the gate now.
  bool Holding() const {
    std::lock_guard lock(Mutex);
    return Blocked > 0;
  }
  int StreamsAlive() const {
    std::lock_guard lock(Mutex);
    return Streams;
  }
  int StreamsMade() const {
    std::lock_guard lock(Mutex);
    return Births;
  }
  // Waits up to Ms for every stream to be destroyed.
  bool WaitAllDestroyed(int ms) {
    std::unique_lock lock(Mutex);
    return Changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Streams == 0; });
  }

 private:
  friend class THangingPcmStream;
  void Born() {
    std::lock_guard lock(Mutex);
    ++Streams;
    ++Births;
  }
  void Died() {
    std::lock_guard lock(Mutex);
    --Streams;
    Changed.notify_all();
  }

  const int HoldMs;
  mutable std::mutex Mutex;
  std::condition_variable Changed;
  bool Opened = false;
  int Blocked = 0;
  int Streams = 0;
  int Births = 0;
};

class THangingPcmStream final : public TPcmStream {
 public:
  // FreezeAfterFrames: when not 0, the stream freezes as a whole once it
  // has played that many frames: its write blocks in the gate as well.
  explicit THangingPcmStream(std::shared_ptr<TStopGate> gate, unsigned long freezeAfterFrames = 0)
      : Gate(std::move(gate)), FreezeAfterFrames(freezeAfterFrames) {
    Gate->Born();
  }
  ~THangingPcmStream() override {
    Gate->Pass();  // a close stops the device too
    Gate->Died();
  }

  unsigned long RingFrames() const override { return 4096; }
  long Read(std::int16_t* to, unsigned long frames) override {
    Pace(frames);
    std::fill_n(to, frames, std::int16_t{0});
    return static_cast<long>(frames);
  }
  long Write(const std::int16_t*, unsigned long frames) override {
    Pace(frames);
    Played += frames;
    if (FreezeAfterFrames != 0 && Played >= FreezeAfterFrames) Gate->Pass();
    return static_cast<long>(frames);
  }
  long Avail() override { return 4096; }  // what is written is played at once
  long Delay() override { return 0; }
  int Start() override { return 0; }
  bool IsRunning() override { return false; }
  int Drop() override {
    Gate->Pass();
    return 0;
  }
  int Prepare() override { return 0; }
  int Recover(int) override { return 0; }
  std::vector<pollfd> PollDescriptors() override { return {}; }
  void PollDone(std::span<pollfd>) override {}

 private:
  // 48000 frames a second.
  static void Pace(unsigned long frames) {
    std::this_thread::sleep_for(std::chrono::microseconds(frames * 1000000 / 48000));
  }

  const std::shared_ptr<TStopGate> Gate;
  const unsigned long FreezeAfterFrames;
  unsigned long Played = 0;  // frames
};

// FreezeAfterFrames as for THangingPcmStream.
inline TPcmDriver HangingPcmDriver(const std::shared_ptr<TStopGate>& gate, bool openHangs = false,
                                   unsigned long freezeAfterFrames = 0) {
  TPcmDriver driver;
  driver.Open = [gate, openHangs, freezeAfterFrames](const std::string&, TWaveDirection,
                                                     std::unique_ptr<TPcmStream>& stream) {
    if (openHangs) gate->Pass();
    stream = std::make_unique<THangingPcmStream>(gate, freezeAfterFrames);
    return std::uint32_t{MMSYSERR_NOERROR};
  };
  driver.OpenLimitMs = 200;
  driver.LetGoMs = 100;
  return driver;
}
