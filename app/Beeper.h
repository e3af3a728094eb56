#pragma once

// The decoder's audible signals: patterns of 100 ms tones, played through
// ALSA on a sound output of the desktop while the program goes on: the
// tones are queued on the device and Play returns at once, so input
// buffers keep being received while they sound. The decoder waits for them
// by processing events, and chooses the output (never the transmitter's,
// where a VOX-keyed radio would put them on the air).

#include <QObject>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "devices/TWaveHeader.h"
#include "devices/TWaveOut.h"

class Beeper : public QObject {
 public:
  static constexpr std::size_t MaxTones = 5;
  static constexpr std::size_t ToneSamples = 4800;  // 100 ms at 48000 Hz

  explicit Beeper(TPcmDriver Driver = {});

  // Starts the tones (at most MaxTones) on the ALSA output Pcm. False, and
  // nothing plays, while an earlier pattern is still under way or when the
  // output does not open.
  bool Play(std::span<const int> FrequenciesHz, const std::string& Pcm);
  // Stops a pattern that is still playing.
  void Stop();
  // A pattern plays, or its output has not reported its close yet.
  bool Busy() const { return state_ != State::Idle; }

 private:
  enum class State { Idle, Playing, Closing };
  void ToneDone();
  void Closed();

  std::array<std::array<std::int16_t, ToneSamples>, MaxTones> buffers_{};
  std::array<TWaveHeader, MaxTones> headers_;
  // Declared after the buffers, so destroyed before them: the device's
  // worker reads them until the device is gone.
  TWaveOut out_;
  State state_ = State::Idle;
  std::size_t pending_ = 0;  // tones of the playing pattern not yet played
};
