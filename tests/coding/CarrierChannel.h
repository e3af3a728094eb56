#pragma once

// Test signal path from a keying stream to the receiver: the stream is played
// as the audio engine plays a frame (a TGenSin carrier starting at -180
// degrees, negated where the stream holds 0; no fades, no band limiter),
// optionally with white Gaussian noise, rounded to 16-bit samples and fed
// sample by sample through DemodulateSample (which slices every bit).
//
// Noise level: the signal-to-noise ratio is the carrier's power (A^2 / 2)
// over the power of the noise in a 3 kHz bandwidth; white noise spreads its
// variance over the 24 kHz up to half the sample rate, so
// sigma^2 = (A^2 / 2) / SNR x 24000 / 3000.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "coding/FrameFormat.h"
#include "coding/FrameReceiver.h"
#include "coding/ReceiveChain.h"
#include "coding/RunLengths.h"
#include "coding/VectorBitmap.h"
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

}  // namespace carrier_channel
