#pragma once

// One open sound stream as the wave-device worker drives it: the handful of
// PCM calls it makes, so that the worker runs unchanged on ALSA
// (TAlsaStream) and on a scripted device in the tests. Every call returns
// a count of frames or 0 for success, or a negative errno as ALSA does.

#include "devices/TWaveHeader.h"

#include <poll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TPcmStream {
 public:
  virtual ~TPcmStream() = default;

  // Frames the device's ring buffer holds.
  virtual unsigned long RingFrames() const = 0;
  virtual long Read(std::int16_t* To, unsigned long Frames) = 0;
  virtual long Write(const std::int16_t* From, unsigned long Frames) = 0;
  // Frames that can be written (playback) or read (capture) now.
  virtual long Avail() = 0;
  // Playback: frames written that are yet to be heard. On a card that is
  // what its ring holds; behind a sound server's plugin the ring is only
  // the way into the server, whose own buffers come on top.
  virtual long Delay() = 0;
  virtual int Start() = 0;
  virtual bool IsRunning() = 0;
  // Stops at once, dropping what the ring holds.
  virtual int Drop() = 0;
  virtual int Prepare() = 0;
  // After an overrun, underrun (-EPIPE) or suspend (-ESTRPIPE); may sleep.
  virtual int Recover(int Error) = 0;
  // Descriptors that become ready when the device can transfer.
  virtual std::vector<pollfd> PollDescriptors() = 0;
  // Takes in what a poll found on PollDescriptors (some devices clear
  // their wake-up source here).
  virtual void PollDone(std::span<pollfd> Fds) = 0;
};

// What an opening came to: 0 or an MMResult code, and for a failure the
// system's own words for it where it gave any ("Device or resource busy").
struct TPcmOpenResult {
  TPcmOpenResult(std::uint32_t code = 0, std::string reason = {})
      : Code(code), Reason(std::move(reason)) {}
  std::uint32_t Code;
  std::string Reason;
};

// Opens the device called Name for one direction at 48000 Hz mono 16-bit.
using TPcmOpener = std::function<TPcmOpenResult(const std::string& Name, TWaveDirection Direction,
                                                std::unique_ptr<TPcmStream>& Stream)>;
