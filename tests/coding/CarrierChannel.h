#pragma once

// Test signal paths from a keying stream to the receiver.
//
// The plain carrier: the stream is played as the audio engine plays a frame
// (a TGenSin carrier starting at -180 degrees, negated where the stream
// holds 0; no fades, no band limiter), optionally with white Gaussian noise,
// rounded to 16-bit samples and fed sample by sample through
// DemodulateSample (which slices every bit).
//
// The full path: PlayTransmission drives the transmit synthesis (silent
// head, faded and band-limited blocks, silent tail) as the output device's
// completions would, and ImpairedChannel carries what it plays to the
// receiving sound card: a sample-rate difference, a tuning difference,
// noise, the input level and clipping at full scale.
//
// Noise level: the signal-to-noise ratio is the carrier's power (A^2 / 2)
// over the power of the noise in a 3 kHz bandwidth; white noise spreads its
// variance over the 24 kHz up to half the sample rate, so
// sigma^2 = (A^2 / 2) / SNR x 24000 / 3000.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "coding/FrameFormat.h"
#include "coding/FrameReceiver.h"
#include "coding/ReceiveChain.h"
#include "coding/RunLengths.h"
#include "coding/TransmitSynthesis.h"
#include "coding/VectorBitmap.h"
#include "dsp/BlockConvolution.h"
#include "dsp/TGenSin.h"
#include "shared/ModemConst.h"

namespace carrier_channel {

// Carrier of each protocol, as the protocol menu sets CarrierHz.
inline std::int32_t CarrierHzOf(std::uint8_t Protocol) {
  return Protocol == ProtocolV21 ? 2400 : Protocol == ProtocolMorse ? 1000 : 1800;
}

// The keying stream of a symbol text: each symbol's run, alternating phase,
// the first run holding 0.
inline ByteArray KeyingStream(std::string_view Symbols, std::uint8_t Protocol) {
  ByteArray stream;
  std::uint8_t phase = 0;
  for (char symbol : Symbols) AppendSymbolRun(stream, symbol, Protocol, phase);
  return stream;
}

struct ChannelOptions {
  // The level the band limiter plays at. With noise, choose a lower level so
  // that the sum stays clear of the 16-bit limits (clipping would change the
  // stated signal-to-noise ratio).
  double Amplitude = 32767 / 1.4;
  std::optional<double> SnrDb;  // no noise when empty
  std::uint32_t Seed = 1;       // of the noise
  // Carrier samples of the phase opposite to the stream's first entry,
  // played before the stream. The first run of a stream follows no reversal,
  // so the receiver measures it from wherever its filters settle; a lead-in
  // longer than any symbol window (1100 samples, like the closing "X") gives
  // the first symbol a clean start.
  std::size_t LeadInSamples = 0;
};

// The received 16-bit samples of a played stream (rounded half to even,
// clipped to the 16-bit range as a sound card would).
inline std::vector<std::int16_t> PlayCarrier(const ByteArray& Stream, std::int32_t CarrierHz,
                                             const ChannelOptions& Options = {}) {
  TGenSin carrier(-180, CarrierHz, Options.Amplitude, 48000);
  std::mt19937 random(Options.Seed);
  const double sigma = Options.SnrDb ? std::sqrt(Options.Amplitude * Options.Amplitude / 2 /
                                                 std::pow(10.0, *Options.SnrDb / 10) * 8)
                                     : 0.0;
  std::normal_distribution<double> noise(0.0, sigma > 0 ? sigma : 1.0);
  std::vector<std::int16_t> samples;
  samples.reserve(Options.LeadInSamples + Stream.size());
  auto play = [&](std::uint8_t key) {
    double s = carrier.NextSample();
    if (key == 0) s = -s;
    if (sigma > 0) s += noise(random);
    samples.push_back(static_cast<std::int16_t>(std::clamp(std::nearbyint(s), -32768.0, 32767.0)));
  };
  const std::uint8_t leadKey = Stream.empty() || Stream[0] == 0 ? 1 : 0;
  for (std::size_t i = 0; i < Options.LeadInSamples; ++i) play(leadKey);
  for (std::uint8_t key : Stream) play(key);
  return samples;
}

// Every sample through DemodulateSample, in order.
inline void ReceiveSamples(const std::vector<std::int16_t>& Samples, std::uint8_t Protocol,
                           ReceiveChain& Chain, FrameReceiver& Rx, VectorBitmap& Vector,
                           bool VectorDisplayOn = false) {
  for (std::int16_t s : Samples) Rx.DemodulateSample(s, Protocol, Chain, VectorDisplayOn, Vector);
}

// A stream through the whole path into fresh or given receiver objects.
inline void TransmitAndReceive(const ByteArray& Stream, std::uint8_t Protocol, ReceiveChain& Chain,
                               FrameReceiver& Rx, VectorBitmap& Vector,
                               const ChannelOptions& Options = {}) {
  ReceiveSamples(PlayCarrier(Stream, CarrierHzOf(Protocol), Options), Protocol, Chain, Rx, Vector);
}

// The symbol text of a frame around a payload of hexadecimal digits.
inline std::string FrameText(std::string_view PayloadHex) {
  std::string text(SyncPreamble);
  text += StartMarker;
  text += PayloadHex;
  text += EndMarker;
  return text;
}

// Digits uppercase hexadecimal digits (an even count is a byte payload).
inline std::string RandomHex(std::size_t Digits, std::uint32_t Seed) {
  std::mt19937 random(Seed);
  std::string hex;
  for (std::size_t i = 0; i < Digits; ++i) hex += FrameSymbolAlphabet[random() % 16];
  return hex;
}

// The transmit settings of a protocol as the protocol menu sets them.
inline TxSettings TxSettingsFor(std::uint8_t Protocol) {
  TxSettings s;
  s.Protocol = Protocol;
  s.CarrierHz = CarrierHzOf(Protocol);
  if (Protocol == ProtocolV21) {
    s.TxBinLow = 30;
    s.TxBinHigh = 380;
  } else if (Protocol == ProtocolMorse) {
    s.TxBinLow = 78;
    s.TxBinHigh = 92;
  }
  return s;
}

// What the output device was given, buffer by buffer, by an engine that
// drives the synthesis as its completions arrive.
struct Transmission {
  std::vector<std::int16_t> Samples;  // every written buffer in order, the head's included
  int Blocks = 0;                     // synthesized blocks written
  int LastBlockCompletion = 0;        // completion that wrote the last block (0: none)
  int CloseCompletion = 0;            // completion at which the device was reset and closed
};

// Plays Stream until the device closes, or for at most MaxCompletions. A
// stop request from outside arrives just before completion StopBefore (0:
// none). SpectrumWindow must hold the 4096-point window.
inline Transmission PlayTransmission(std::span<const std::uint8_t> Stream,
                                     const TxSettings& Settings, int StopBefore = 0,
                                     int MaxCompletions = 100000) {
  ReceiveChain chain(Settings.CarrierHz);  // the sending station's, for its Morse filter
  TransmitSynthesis tx;
  Transmission t;
  tx.Open(Stream, Settings, &chain.MorseFilter);
  for (int b = 0; b < TxSilentBuffers; ++b)
    t.Samples.insert(t.Samples.end(), tx.TxOut.begin(), tx.TxOut.end());
  bool stopRequested = false;
  for (int completion = 1; completion <= MaxCompletions; ++completion) {
    if (completion == StopBefore) stopRequested = true;
    if (stopRequested) {
      t.CloseCompletion = completion;
      break;
    }
    switch (tx.NextBuffer()) {
      case TxNext::Block:
        ++t.Blocks;
        t.LastBlockCompletion = completion;
        [[fallthrough]];
      case TxNext::Silence:
        t.Samples.insert(t.Samples.end(), tx.TxOut.begin(), tx.TxOut.end());
        break;
      case TxNext::Stop:
        stopRequested = true;
        break;
    }
  }
  tx.Close();
  return t;
}

// White Gaussian noise of unit variance, cheap enough for millions of
// samples per test: a xoshiro256+ generator (seeded through splitmix64)
// and Marsaglia's polar method, which gives two values per accepted pair.
class GaussianNoise {
 public:
  explicit GaussianNoise(std::uint64_t Seed) {
    for (std::uint64_t& word : state_) {
      Seed += 0x9E3779B97F4A7C15u;
      std::uint64_t z = Seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      word = z ^ (z >> 31);
    }
  }

  double operator()() {
    if (haveSpare_) {
      haveSpare_ = false;
      return spare_;
    }
    double u, v, r;
    do {
      u = 2 * Uniform() - 1;
      v = 2 * Uniform() - 1;
      r = u * u + v * v;
    } while (r >= 1 || r == 0);
    const double f = std::sqrt(-2 * std::log(r) / r);
    spare_ = v * f;
    haveSpare_ = true;
    return u * f;
  }

 private:
  // Uniform in [0, 1) from the top 53 bits.
  double Uniform() {
    const std::uint64_t result = state_[0] + state_[3];
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = (state_[3] << 45) | (state_[3] >> 19);
    return static_cast<double>(result >> 11) * 0x1.0p-53;
  }

  std::uint64_t state_[4];
  double spare_ = 0;
  bool haveSpare_ = false;
};

// What lies between the transmitting and the receiving sound card.
struct Impairments {
  std::optional<double> SnrDb;  // no noise when empty
  double OffsetHz = 0;          // the receiver hears every frequency this much higher
  // The receiving sound card samples this many parts per million faster
  // than the sending one plays (negative: slower).
  double Ppm = 0;
  double LevelDb = 0;  // input level; full scale clips
  std::uint32_t Seed = 1;
  // The signal-to-noise ratio refers to a carrier of this amplitude at
  // level 0 dB: the band limiter's (32767 / 1.4), over the noise in 3 kHz.
  double CarrierAmplitude = 32767 / 1.4;
};

// The link from the transmitting station's output to the receiving
// station's input, fed in pieces and keeping its state between them. In
// this order: the sample-rate difference (cubic interpolation between the
// played samples), the tuning difference (every frequency shifted by the
// offset through the analytic signal, which delays the signal by
// kShiftDelay samples), white Gaussian noise, the input level, and rounding
// to 16 bits with clipping at full scale.
class ImpairedChannel {
 public:
  explicit ImpairedChannel(const Impairments& Link)
      : link_(Link),
        step_(1 / (1 + Link.Ppm * 1e-6)),
        gain_(std::pow(10.0, Link.LevelDb / 20)),
        noise_(Link.Seed) {
    if (Link.SnrDb)
      sigma_ = std::sqrt(Link.CarrierAmplitude * Link.CarrierAmplitude / 2 /
                         std::pow(10.0, *Link.SnrDb / 10) * 8);
    if (Link.OffsetHz != 0) {
      hilbert_ = HilbertTaps();
      shiftIn_.assign(2 * kShiftDelay, 0.0);
    }
    resampleIn_.assign(1, 0.0);  // the sample before the first
  }

  static constexpr std::size_t kShiftDelay = 255;

  // Appends to Received what the receiving card records of Played.
  void Pass(std::span<const std::int16_t> Played, std::vector<std::int16_t>& Received) {
    for (std::int16_t s : Played) resampleIn_.push_back(s);
    Resample();
    Shift();
    for (double x : shifted_) Received.push_back(Record(x));
    shifted_.clear();
  }

  // The sender silent for Samples samples (the receiver hears noise only).
  void PassSilence(std::size_t Samples, std::vector<std::int16_t>& Received) {
    const std::vector<std::int16_t> silence(Samples, 0);
    Pass(silence, Received);
  }

 private:
  // Output m of the receiving card is taken at position m x step_ of the
  // played samples, by the cubic through the four samples around it.
  void Resample() {
    if (link_.Ppm == 0) {
      resampled_.assign(resampleIn_.begin() + 1, resampleIn_.end());
      resampleIn_.erase(resampleIn_.begin() + 1, resampleIn_.end());
      return;
    }
    resampled_.clear();
    for (;; ++next_) {
      const double p = static_cast<double>(next_) * step_;
      const auto i = static_cast<std::int64_t>(std::floor(p));
      const std::int64_t first = i - 1 - base_;  // resampleIn_[0] is played sample base_
      if (first + 4 > static_cast<std::int64_t>(resampleIn_.size())) break;
      const double f = p - static_cast<double>(i);
      const double* x = &resampleIn_[static_cast<std::size_t>(first)];
      resampled_.push_back(-f * (f - 1) * (f - 2) / 6 * x[0] +
                           (f + 1) * (f - 1) * (f - 2) / 2 * x[1] -
                           (f + 1) * f * (f - 2) / 2 * x[2] + (f + 1) * f * (f - 1) / 6 * x[3]);
    }
    // Keep from the sample before the next output's on.
    const double p = static_cast<double>(next_) * step_;
    const std::int64_t keep = static_cast<std::int64_t>(std::floor(p)) - 1 - base_;
    if (keep > 0) {
      resampleIn_.erase(resampleIn_.begin(), resampleIn_.begin() + keep);
      base_ += keep;
    }
  }

  // y = x cos(w n) - H{x} sin(w n), with the Hilbert transform H of a
  // Kaiser-windowed filter of 2 kShiftDelay + 1 taps (accurate to about
  // -70 dB from 400 Hz to 23.6 kHz). Only every other tap is non-zero, and
  // an output of either parity weights only inputs of its own parity, so
  // the filter runs as two half-length ones over the even and the odd
  // inputs.
  void Shift() {
    if (link_.OffsetHz == 0) {
      shifted_.swap(resampled_);
      return;
    }
    const std::size_t count = resampled_.size(), history = 2 * kShiftDelay;
    shiftIn_.insert(shiftIn_.end(), resampled_.begin(), resampled_.end());
    quadrature_.resize(count);
    for (std::size_t parity = 0; parity < 2; ++parity) {
      phase_.clear();
      for (std::size_t i = parity; i < shiftIn_.size(); i += 2) phase_.push_back(shiftIn_[i]);
      // history is even: output j's newest input shiftIn_[history + j] is
      // phase_[(history + j) / 2] for the outputs j of this parity.
      const std::size_t outputs = (count + 1 - parity) / 2;
      parityOut_.resize(outputs);
      ConvolveBlock(hilbert_.data(), hilbert_.size(), &phase_[history / 2], parityOut_.data(),
                    outputs);
      for (std::size_t k = 0; k < outputs; ++k) quadrature_[2 * k + parity] = parityOut_[k];
    }
    // The offset's phasor turns by w per sample, taken afresh from the
    // angle for every piece.
    const double w = 2 * std::numbers::pi * link_.OffsetHz / 48000;
    const double cw = std::cos(w), sw = std::sin(w);
    double c = std::cos(angle_), s = std::sin(angle_);
    for (std::size_t j = 0; j < count; ++j) {
      shifted_.push_back(shiftIn_[kShiftDelay + j] * c - quadrature_[j] * s);
      const double next = c * cw - s * sw;
      s = s * cw + c * sw;
      c = next;
    }
    angle_ = std::remainder(angle_ + w * static_cast<double>(count), 2 * std::numbers::pi);
    shiftIn_.erase(shiftIn_.begin(), shiftIn_.end() - static_cast<std::ptrdiff_t>(history));
  }

  // The non-zero taps of the Hilbert filter, tap m weighting the input
  // 2m samples older than the newest: the ideal 2 / (pi k) at the odd
  // offsets k = 2m - kShiftDelay from the centre, under a Kaiser window.
  static std::vector<double> HilbertTaps() {
    const auto bessel0 = [](double x) {  // modified Bessel function I0, by its series
      double sum = 1, term = 1;
      for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
      }
      return sum;
    };
    constexpr double beta = 6.76;  // about 70 dB
    const auto m = static_cast<double>(kShiftDelay);
    std::vector<double> taps(kShiftDelay + 1);
    for (std::size_t i = 0; i < taps.size(); ++i) {
      const double k = 2 * static_cast<double>(i) - m;
      const double window = bessel0(beta * std::sqrt(1 - (k / m) * (k / m))) / bessel0(beta);
      taps[i] = 2 / (std::numbers::pi * k) * window;
    }
    return taps;
  }

  std::int16_t Record(double x) {
    if (sigma_ > 0) x += noise_() * sigma_;
    return static_cast<std::int16_t>(std::clamp(std::nearbyint(x * gain_), -32768.0, 32767.0));
  }

  Impairments link_;
  double step_;  // played samples per recorded sample
  double gain_;
  double sigma_ = 0;
  GaussianNoise noise_;
  std::vector<double> resampleIn_, resampled_;  // played samples from base_ on; recorded ones
  std::int64_t base_ = -1, next_ = 0;
  std::vector<double> hilbert_, shiftIn_, phase_, parityOut_, quadrature_, shifted_;
  double angle_ = 0;  // of the offset, radians
};

}  // namespace carrier_channel
