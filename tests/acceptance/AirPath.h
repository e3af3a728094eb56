#pragma once

// One direction of the air between two stations of the two-station test:
// what the sending station's sound output plays (ALSA's file plugin writes
// it into a FIFO) reaches the receiving station's sound input (the file
// plugin reads it from another FIFO), 12 dB weaker, with white Gaussian
// noise added when asked. While the sender is silent (its output closed)
// the receiver hears silence, or noise, at about four times real time, so
// that its input never waits long; a transmission passes as fast as the
// sender plays it, which on ALSA's null device is faster than real time.
//
// The receiver's input reads whole buffers of 2048 samples (4096 bytes,
// the pipe's atomic write size), and the path writes exactly such buffers,
// so no read ever comes back short: a short read would leave a gap of
// silence inside a frame. Writes never block, so a receiver that does not
// listen (its input closed) never stops the sender; what the sender plays
// meanwhile waits here.
//
// Noise level: the signal-to-noise ratio is the carrier's power over the
// noise in a 3 kHz bandwidth, the carrier being the transmit synthesis's
// (amplitude 32767 / 1.4) after the path's attenuation; the path also
// measures the carrier power of what the sender played.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tests/coding/CarrierChannel.h"

class AirPath {
 public:
  // From: the FIFO the sender's output writes; To: the FIFO the
  // receiver's input reads. Both must exist.
  AirPath(const std::filesystem::path& From, const std::filesystem::path& To);
  ~AirPath();
  AirPath(const AirPath&) = delete;
  AirPath& operator=(const AirPath&) = delete;

  static constexpr double Gain = 0.25;  // the path's attenuation, -12 dB
  static constexpr std::size_t BufferSamples = 2048;

  // Noise at SnrDb from now on; none when empty.
  void SetNoise(std::optional<double> SnrDb);
  // A transmission from a third station, heard after what the sender has
  // played so far, while the sender is silent.
  void Inject(const std::vector<std::int16_t>& Samples);

  struct Figures {
    std::size_t SenderSamples = 0;  // samples the sender played
    double CarrierPower = 0;        // mean power of its full-level buffers, after the path
    double NoisePowerIn3kHz = 0;    // of the noise now added
  };
  Figures Measured() const;

 private:
  void Run();
  // Takes what the sender has played; false while its output is closed.
  bool ReadSender();
  // The next buffer for the receiver, when one is due.
  bool NextBuffer(bool SenderOpen);
  void AddNoise();

  int FromFd = -1;
  int ToFd = -1;
  std::deque<std::int16_t> Played;   // the sender's samples not yet passed on
  std::vector<std::uint8_t> Carry;   // an odd byte of the last read
  std::vector<std::int16_t> Buffer;  // the buffer being written
  std::size_t BufferWritten = 0;     // bytes of it the pipe has taken
  std::chrono::steady_clock::time_point NextSilence;
  carrier_channel::GaussianNoise Noise{20};

  mutable std::mutex Mutex;  // guards the fields below, shared with the test's thread
  std::optional<double> NoiseSigma;
  std::deque<std::int16_t> Injected;
  Figures Figure;
  double CarrierSum = 0;
  std::size_t CarrierBuffers = 0;

  std::atomic<bool> Quit{false};
  std::thread Worker;
};
