#pragma once

// One sound buffer handed to a wave input or output device and given back by
// its Done notification. The owner keeps the samples alive and leaves them
// alone from queueing until the buffer comes back.

#include <cstddef>
#include <cstdint>
#include <span>

// Direction of a wave device.
enum class TWaveDirection { Input, Output };

struct TWaveHeader {
  std::span<std::int16_t> Samples;  // 48000 Hz mono samples to fill or to play
  std::size_t SamplesRecorded = 0;  // input: samples filled when it came back
  bool InQueue = false;             // held by a device; set and cleared by the device
  // Output: of the samples written up to this buffer's last, those the
  // device was still to play when it came back (a sound server's own
  // latency; 0 on a card, whose ring no longer held the buffer).
  std::size_t SamplesUnplayed = 0;
};
