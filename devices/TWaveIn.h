#pragma once

// Sound input of the audio engine: buffers are queued with AddBuffer and
// filled, one after the other, once Start has been called. A second input
// opened on a device that another input of this program records from
// shares it without going to the device (a card device records for one
// handle only): it gives its own open and close notices, holds its buffers
// until Reset, and its Start returns MMSYSERR_ALLOCATED.

#include "devices/TWaveDevice.h"

class TWaveIn final : public TWaveDevice {
 public:
  // Driver: ALSA unless a test gives its own device.
  explicit TWaveIn(QObject* Parent = nullptr, TPcmDriver Driver = {});

  std::uint32_t AddBuffer(TWaveHeader* Header);
  std::uint32_t Start();
};
