#pragma once

// Sound input of the audio engine: buffers are queued with AddBuffer and
// filled, one after the other, once Start has been called.

#include "devices/TWaveDevice.h"

class TWaveIn final : public TWaveDevice {
 public:
  // Driver: ALSA unless a test gives its own device.
  explicit TWaveIn(QObject* Parent = nullptr, TPcmDriver Driver = {});

  std::uint32_t AddBuffer(TWaveHeader* Header);
  std::uint32_t Start();
};
