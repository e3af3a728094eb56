#pragma once

// A sound device that takes nothing and plays nothing, for tests of what
// drives the wave devices when a device stops answering: its buffers come
// back only when it is reset. Header only, so that tests of other folders
// can use it.

#include "devices/MMErrorText.h"
#include "devices/TAlsaPcm.h"
#include "devices/TPcmStream.h"

#include <cerrno>
#include <memory>

class TStalledPcmStream final : public TPcmStream {
 public:
  unsigned long RingFrames() const override { return 4096; }
  long Read(std::int16_t*, unsigned long) override { return -EAGAIN; }
  long Write(const std::int16_t*, unsigned long) override { return -EAGAIN; }
  long Avail() override { return 0; }
  long Delay() override { return 0; }
  int Start() override { return 0; }
  bool IsRunning() override { return true; }
  int Drop() override { return 0; }
  int Prepare() override { return 0; }
  int Recover(int) override { return 0; }
  std::vector<pollfd> PollDescriptors() override { return {}; }
  void PollDone(std::span<pollfd>) override {}
};

inline TPcmDriver StalledPcmDriver() {
  TPcmDriver driver;
  driver.Open = [](const std::string&, TWaveDirection, std::unique_ptr<TPcmStream>& stream) {
    stream = std::make_unique<TStalledPcmStream>();
    return std::uint32_t{MMSYSERR_NOERROR};
  };
  return driver;
}
