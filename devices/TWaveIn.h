#pragma once

// Sound input of the audio engine: buffers are queued with AddBuffer and
// filled, one after the other, once Start has been called.

#include "devices/TWaveDevice.h"

class TWaveIn final : public TWaveDevice {
 public:
  explicit TWaveIn(QObject* Parent = nullptr);

  std::uint32_t AddBuffer(TWaveHeader* Header);
  std::uint32_t Start();
};
