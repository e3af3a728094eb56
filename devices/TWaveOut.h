#pragma once

// Sound output of the audio engine: buffers written with Write are played
// one after the other, starting with the first.

#include "devices/TWaveDevice.h"

class TWaveOut final : public TWaveDevice {
 public:
  // Driver: ALSA unless a test gives its own device.
  explicit TWaveOut(QObject* Parent = nullptr, TPcmDriver Driver = {});

  std::uint32_t Write(TWaveHeader* Header);
};
