#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/coding/CarrierChannel.h"

using namespace carrier_channel;

namespace {

// Carrier amplitude of the noisy runs: low enough that signal and noise stay
// clear of the 16-bit limits down to 0 dB, high enough that rounding to
// 16 bits adds no noise worth counting.
constexpr double kNoisyAmplitude = 2000;

// A frame's symbol text through the carrier path into a fresh receiver; the
// symbols sliced.
std::string RoundTrip(const std::string& text, std::uint8_t protocol, ChannelOptions options) {
  options.LeadInSamples = 1100;
  ReceiveChain chain(CarrierHzOf(protocol));
  FrameReceiver rx;
  VectorBitmap vector;
  TransmitAndReceive(KeyingStream(text, protocol), protocol, chain, rx, vector, options);
  return rx.RxSymbols;
}

// The closing "X" only ends the last "#": it is never sliced.
std::string Sliced(const std::string& text) { return text.substr(0, text.size() - 1); }

}  // namespace

// Noise levels well above the lowest at which 100 random frames of 600 digits
// still come through unchanged (9 dB for the 1800 Hz alphabet, 18 dB for
// the 2400 Hz one; DISABLED_LowestCleanSnr measures them).
TEST(RoundTrip, WholeFramesComeBackSymbolForSymbol) {
  const struct {
    std::uint8_t protocol;
    std::optional<double> snrDb;
  } cases[] = {
      {ProtocolV20, {}},   {ProtocolV22, {}},   {ProtocolV21, {}},
      {ProtocolV20, 13.0}, {ProtocolV21, 22.0},
  };
  for (const auto& c : cases) {
    for (std::uint32_t seed : {11u, 12u, 13u}) {
      const std::string text = FrameText(RandomHex(600, seed));
      ChannelOptions options;
      if (c.snrDb) options.Amplitude = kNoisyAmplitude;
      options.SnrDb = c.snrDb;
      options.Seed = seed;
      EXPECT_EQ(RoundTrip(text, c.protocol, options), Sliced(text))
          << "protocol " << int(c.protocol) << " snr " << c.snrDb.value_or(99) << " seed " << seed;
    }
  }
}

// Sweeps the noise level in 0.5 dB steps downwards and prints, per alphabet,
// the lowest level at which 100 random frames still all came back unchanged.
TEST(RoundTrip, DISABLED_LowestCleanSnr) {
  for (std::uint8_t protocol : {ProtocolV20, ProtocolV21}) {
    double lowest = 0;
    for (double snr = 30; snr > 0; snr -= 0.5) {
      bool all = true;
      for (std::uint32_t seed = 1; seed <= 100 && all; ++seed) {
        const std::string text = FrameText(RandomHex(600, 1000 + seed));
        ChannelOptions options;
        options.Amplitude = kNoisyAmplitude;
        options.SnrDb = snr;
        options.Seed = seed;
        all = RoundTrip(text, protocol, options) == Sliced(text);
      }
      if (!all) break;
      lowest = snr;
    }
    std::printf("protocol %d: lowest SNR with 100 of 100 frames unchanged: %.1f dB\n", protocol,
                lowest);
  }
}
