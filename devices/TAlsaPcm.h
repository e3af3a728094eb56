#pragma once

// The sound side of a wave device: opens a PCM for 48000 Hz mono 16-bit
// samples, and on a thread of its own (TPcmWorker) fills (capture) or plays
// (playback) the queued buffers one after the other. Each buffer is handed
// to Done exactly once, in queue order: a capture buffer when it is full, a
// playback buffer when the device's ring no longer holds it, with how much
// the device was then still to play (SamplesUnplayed: nothing on a card,
// a sound server's latency behind its plugin). Used by
// TWaveDevice, which carries the notifications over to the GUI thread.
// Every call returns 0 or one of the MMResult codes.
//
// No call goes to the device, so none of them waits on a device that does
// not return: the thread opens the device, and an opening that takes
// longer than the driver's OpenLimitMs is given up; a reset hands the
// buffers back at once and the thread stops the device after it; a close
// lets the thread close the stream, and Closed comes once it has. A device whose thread does not
// come back can be given up (Abandon): it owns all it still touches and
// ends on its own. A device that is lost (unplugged, its sound server gone
// for good) hands back every buffer it holds, then Failed comes once, later
// calls return its code, and Reset and Close work as ever.
//
// A second capture open of a device this program already records from does
// not touch the device (card devices refuse it): it gives a shared handle
// that holds its buffers until Reset and cannot be started.

#include "devices/TPcmWorker.h"
#include "devices/TWaveHeader.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class TAlsaPcm {
 public:
  using TEvents = TPcmWorker::TEvents;

  TAlsaPcm(TWaveDirection direction, TEvents events, TPcmDriver driver = {});
  // Gives the device up and waits for it to let go of its stream, for at
  // most the driver's LetGoMs.
  ~TAlsaPcm();
  TAlsaPcm(const TAlsaPcm&) = delete;
  TAlsaPcm& operator=(const TAlsaPcm&) = delete;

  std::uint32_t Open(const std::string& PcmName);
  // Appends a buffer; playback starts with the first one.
  std::uint32_t Queue(TWaveHeader* Header);
  // Capture begins; samples that arrive while no buffer is queued are lost.
  std::uint32_t Start();
  // Hands every queued buffer to Done before returning (a capture buffer
  // with the samples it got so far) and has the device stopped.
  std::uint32_t Reset();
  // WAVERR_STILLPLAYING while buffers are queued.
  std::uint32_t Close();
  // Gives the device up, open or closing: no event comes any more, every
  // buffer it held is the owner's again, and the object is closed.
  void Abandon();
  bool IsOpen() const { return Opened; }
  // The code that Failed gave, 0 while the device works.
  std::uint32_t FailureCode() const;
  // A second capture handle on a device already open here.
  bool IsShared() const { return Shared; }
  // The system's words for why the latest Open failed; empty when it gave
  // none, or when that Open worked.
  const std::string& OpenFailureReason() const { return FailureReason; }

 private:
  const TWaveDirection Direction;
  const TEvents Events;
  const TPcmDriver Driver;
  std::string Name;                     // the PCM opened
  std::string FailureReason;            // of the latest opening
  std::shared_ptr<TPcmWorker> Worker;   // the latest opening's, until the next one
  std::deque<TWaveHeader*> SharedHeld;  // a shared handle's buffers
  bool Opened = false;
  bool Shared = false;
};
