#include "coding/TransmitSynthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "coding/ReceiveChain.h"
#include "dsp/FillBlackmanWindow.h"
#include "shared/ModemConst.h"
#include "tests/coding/CarrierChannel.h"

using namespace carrier_channel;

namespace {

bool Silent(const std::vector<std::int16_t>& v, std::size_t from, std::size_t count) {
  return std::all_of(v.begin() + from, v.begin() + from + count,
                     [](std::int16_t s) { return s == 0; });
}

// The carrier samples that the synthesis negates and fades: the generator
// of a frame transmission.
std::vector<double> Carrier(std::int32_t Hz, std::size_t Count) {
  TGenSin g(-180, Hz, 32767.0, 48000);
  std::vector<double> v(Count);
  for (double& s : v) s = g.NextSample();
  return v;
}

class TransmitSynthesisTest : public ::testing::Test {
 protected:
  void SetUp() override { FillBlackmanWindow(4096); }
};

TEST_F(TransmitSynthesisTest, StreamPlaysAsSilentHeadBlocksAndSilentTail) {
  const struct {
    std::size_t samples;
    int blocks;
  } cases[] = {{2048, 1}, {2 * 2048, 2}, {3 * 2048, 3}, {2 * 2048 + 7, 3}, {300, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.samples);
    const ByteArray stream(c.samples, 1);
    const Transmission p = PlayTransmission(stream, TxSettingsFor(ProtocolV20));
    EXPECT_EQ(p.Blocks, c.blocks);
    EXPECT_EQ(p.Samples.size(), (4 + c.blocks + 4) * TxBlockSamples);
    EXPECT_TRUE(Silent(p.Samples, 0, 4 * TxBlockSamples));
    EXPECT_FALSE(Silent(p.Samples, 4 * TxBlockSamples, TxBlockSamples));
    EXPECT_TRUE(Silent(p.Samples, (4 + c.blocks) * TxBlockSamples, 4 * TxBlockSamples));
    // Four silent buffers, the fifth completion asks for the stop, the sixth
    // closes.
    EXPECT_EQ(p.CloseCompletion - p.LastBlockCompletion, 6);
  }
}

// The tail goes on while the device says it is still to play part of the
// last block, for at most that and a buffer more, and never by more than
// TxTailMostBuffers: Unplayed(j) is what the device says with the j-th
// buffer that comes back after the last block was written.
TEST_F(TransmitSynthesisTest, TailLastsUntilTheDeviceHasPlayedTheSignal) {
  constexpr std::int64_t block = TxBlockSamples;
  const struct {
    const char* what;
    std::function<std::int64_t(int j)> unplayed;
    int silent;  // silent buffers written before the stop is asked for
  } cases[] = {
      {"card: played when its ring no longer holds it", [](int) { return 0; }, 4},
      {"played up to the last block's end", [](int) { return block; }, 4},
      {"one sample of it still to play", [](int) { return block + 1; }, 5},
      {"server 10000 samples behind", [](int) { return 10000; }, 8},
      {"a delay that never falls: what it said first", [](int j) { return (8 + j) * block; },
       4 + 13},
      {"server 10 s behind", [](int) { return 480000; }, 4 + TxTailMostBuffers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReceiveChain chain(1800);
    TransmitSynthesis tx;
    const ByteArray stream(3 * 2048, 1);
    tx.Open(stream, TxSettingsFor(ProtocolV20), &chain.MorseFilter);
    for (int b = 0; b < 3; ++b) ASSERT_EQ(tx.NextBuffer(), TxNext::Block);
    int silent = 0;
    for (int j = 1;; ++j) {
      ASSERT_LE(j, 100);
      const TxNext next = tx.NextBuffer(static_cast<std::size_t>(c.unplayed(j)));
      if (next == TxNext::Stop) break;
      ASSERT_EQ(next, TxNext::Silence);
      EXPECT_TRUE(Silent(tx.TxOut, 0, TxBlockSamples));
      ++silent;
    }
    EXPECT_EQ(silent, c.silent);
    tx.Close();
    // The next transmission starts with no allowance of its own.
    tx.Open(stream, TxSettingsFor(ProtocolV20), &chain.MorseFilter);
    for (int b = 0; b < 3; ++b) ASSERT_EQ(tx.NextBuffer(), TxNext::Block);
    for (int j = 1; j <= 4; ++j) ASSERT_EQ(tx.NextBuffer(), TxNext::Silence);
    EXPECT_EQ(tx.NextBuffer(), TxNext::Stop);
  }
}

TEST_F(TransmitSynthesisTest, StopRequests) {
  const ByteArray stream(5 * 2048, 1);
  // During the silent head: closed at the next completion, no block played.
  Transmission p = PlayTransmission(stream, TxSettingsFor(ProtocolV21), 1);
  EXPECT_EQ(p.Blocks, 0);
  EXPECT_EQ(p.CloseCompletion, 1);
  EXPECT_EQ(p.Samples.size(), 4 * TxBlockSamples);
  // While streaming: straight to the close, without the silent tail.
  p = PlayTransmission(stream, TxSettingsFor(ProtocolV21), 3);
  EXPECT_EQ(p.Blocks, 2);
  EXPECT_EQ(p.CloseCompletion, 3);
  EXPECT_EQ(p.Samples.size(), (4 + 2) * TxBlockSamples);
}

TEST_F(TransmitSynthesisTest, FramesFadeInAndOutOver1023Samples) {
  // A stream of ones is the carrier unnegated, so each synthesized sample is
  // the generator's divided by the fades.
  const std::size_t length = 2 * 2048;
  const ByteArray stream(length, 1);
  const auto carrier = Carrier(1800, 3 * 2048);
  ReceiveChain chain(1800);
  TransmitSynthesis tx;
  tx.Open(stream, TxSettingsFor(ProtocolV20), &chain.MorseFilter);
  ASSERT_EQ(tx.NextBuffer(), TxNext::Block);
  auto divisor = [&](std::size_t i, std::size_t block) {
    return carrier[block * 2048 + i] / tx.TxCur[i];
  };
  // Phase -180 + 13.5 i: no zero sample at the indices looked at.
  EXPECT_NEAR(divisor(1, 0) / (49.809125 - 49.809125 * 0.0038175), 1, 1e-12);
  EXPECT_NEAR(divisor(1022, 0), 0.99925, 5e-6);
  EXPECT_NEAR(tx.RampUpDivisor, 0.99925, 5e-6);
  EXPECT_EQ(tx.TxCur[1023], carrier[1023]);  // the fade-in is over
  EXPECT_EQ(tx.TxCur[2047], carrier[2047]);
  ASSERT_EQ(tx.NextBuffer(), TxNext::Block);
  EXPECT_EQ(tx.TxCur[2048 - 1024], carrier[2 * 2048 - 1024]);  // before the fade-out
  EXPECT_NEAR(divisor(2048 - 1023, 1), 1.0038175, 1e-12);
  EXPECT_NEAR(tx.RampDownDivisor, 49.3, 0.05);
  EXPECT_EQ(tx.TxRemaining, 0);
  // The fade-out goes on growing over the stream's end, where the key is 0.
  tx.TxRemaining = 1;  // one more block
  tx.NextBuffer();
  EXPECT_NEAR(-carrier[2 * 2048 + 100] / tx.TxCur[100], 49.3 * std::pow(1.0038175, 101), 0.1);
}

TEST_F(TransmitSynthesisTest, StreamShorterThan1024FadesInAndOutAtOnce) {
  const std::size_t length = 500;
  const ByteArray stream(length, 1);
  const auto carrier = Carrier(1800, 2048);
  ReceiveChain chain(1800);
  TransmitSynthesis tx;
  tx.Open(stream, TxSettingsFor(ProtocolV22), &chain.MorseFilter);
  ASSERT_EQ(tx.NextBuffer(), TxNext::Block);
  double up = 50, down = 1;
  for (std::size_t i = 0; i < 1023; ++i) {
    up = up - up * 0.0038175;
    down = down + down * 0.0038175;
    const double key = i < length ? 1 : -1;
    ASSERT_EQ(tx.TxCur[i], key * carrier[i] / up / down) << i;
  }
  EXPECT_EQ(tx.TxPos, 2048);  // counts on past the end
  EXPECT_EQ(tx.NextBuffer(), TxNext::Silence);
}

TEST_F(TransmitSynthesisTest, TestToneRunsUntilStoppedWith199ReversedIn400) {
  for (bool morseChecked : {false, true}) {
    SCOPED_TRACE(morseChecked);
    TxSettings s = TxSettingsFor(ProtocolV21);
    s.Protocol = ProtocolTestTone;  // keeps the bins of the protocol in use
    s.MorseChecked = morseChecked;
    const auto carrier = Carrier(2400, 100 * 2048);
    ReceiveChain chain(2400);
    TransmitSynthesis tx;
    tx.Open({}, s, &chain.MorseFilter);
    std::vector<double> tone;
    for (int b = 0; b < 100; ++b) {
      ASSERT_EQ(tx.NextBuffer(), TxNext::Block);
      tone.insert(tone.end(), tx.TxCur.begin(), tx.TxCur.end());
    }
    EXPECT_EQ(tx.TxPos, 0);  // the progress bar stays at 0
    EXPECT_EQ(tx.TxRemaining, 1);
    // Sample i of the tone sits at i mod 400 in the pattern, whose first 199
    // samples are reversed (-0 equals 0 where the carrier crosses zero).
    for (std::size_t i = 0; i < tone.size(); ++i) {
      const bool reversed = !morseChecked && i % 400 < 199;
      ASSERT_EQ(tone[i], reversed ? -carrier[i] : carrier[i]) << i;
    }
  }
}

TEST_F(TransmitSynthesisTest, PlayedBlockIsTheMiddleHalfWithTheWindowDividedOut) {
  // A steady in-band tone passes the limiter unchanged at 1/1.4 of its
  // amplitude, 1024 samples behind the stream. (2400 Hz steps the
  // generator by whole degrees; other carriers carry the table's phase
  // rounding, whose spurs outside the band the limiter removes.)
  TxSettings s = TxSettingsFor(ProtocolV21);
  s.Protocol = ProtocolTestTone;
  s.MorseChecked = true;
  const auto carrier = Carrier(2400, 10 * 2048);
  ReceiveChain chain(2400);
  TransmitSynthesis tx;
  tx.Open({}, s, &chain.MorseFilter);
  // The first block starts the tone abruptly, and its edge rings.
  ASSERT_EQ(tx.NextBuffer(), TxNext::Block);
  for (std::size_t b = 1; b < 10; ++b) {
    ASSERT_EQ(tx.NextBuffer(), TxNext::Block);
    for (std::size_t l = 0; l < 2048; ++l)
      ASSERT_NEAR(tx.TxOut[l], carrier[b * 2048 + l - 1024] / 1.4, 1) << b << " " << l;
  }
}

TEST_F(TransmitSynthesisTest, MorseIsAShapedToneWithoutFades) {
  // Key down for 10 blocks: the 1000 Hz tone far above full scale comes out
  // of the narrow shaping filter at about 11,700,000 x 0.0021576 / 1.4.
  const ByteArray stream(10 * 2048, 1);
  ReceiveChain chain(1000);
  TransmitSynthesis tx;
  tx.Open(stream, TxSettingsFor(ProtocolMorse), &chain.MorseFilter);
  std::int16_t peak = 0;
  for (int b = 0; b < 10; ++b) {
    ASSERT_EQ(tx.NextBuffer(), TxNext::Block);
    if (b >= 5)
      for (std::int16_t v : tx.TxOut) peak = std::max(peak, v);
  }
  EXPECT_NEAR(peak, 11700000 * 0.0021576 / 1.4, 100);
  EXPECT_EQ(tx.RampUpDivisor, 50.0);
  EXPECT_EQ(tx.RampDownDivisor, 1.0);
}

// Power per bin of a signal, averaged over 4096-point frames at half
// overlap under a four-term Blackman-Harris window (side lobes below
// -92 dB, so the window shows out-of-band levels far below the
// limiter's).
std::vector<double> PowerSpectrum(const std::vector<double>& x) {
  const int n = 4096;
  std::vector<double> w(n), power(n / 2 + 1, 0.0);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    w[i] = 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
  }
  std::vector<TComplexSingle> frame(n);
  for (std::size_t at = 0; at + n <= x.size(); at += n / 2) {
    for (int i = 0; i < n; ++i) frame[i] = {static_cast<float>(x[at + i] * w[i]), 0.0f};
    FftTransform(frame.data(), n, false, false, true);
    for (int f = 0; f <= n / 2; ++f) {
      const auto re = static_cast<double>(frame[f].Re), im = static_cast<double>(frame[f].Im);
      power[f] += re * re + im * im;
    }
  }
  return power;
}

// Out-of-band energy over in-band energy, in dB: the bins at least Guard
// bins outside the kept band against the kept bins.
double OutOfBandDb(const std::vector<double>& power, const TxSettings& s, int Guard) {
  double in = 0, out = 0;
  for (int f = 1; f < static_cast<int>(power.size()); ++f) {
    if (f > s.TxBinLow && f < s.TxBinHigh)
      in += power[f];
    else if (f <= s.TxBinLow - Guard || f >= s.TxBinHigh + Guard)
      out += power[f];
  }
  return 10 * std::log10(out / in);
}

TEST_F(TransmitSynthesisTest, BandLimiterAttenuatesOutsideTheKeptBins) {
  // Each transform frame is strictly band-limited, but neighbouring played
  // blocks come from different frames and meet with a small step, which
  // leaks a little energy outside the band. Measured here (out-of-band over
  // in-band energy, counting the bins from 4 and from 20 bins outside the
  // band's edges): V20 frames -42.9 and -49.6 dB (-16.3 and -17.9 dB for the
  // carrier without the limiter), V21 frames -44.5 and -52.5 dB (-19.8 and
  // -22.1 dB), Morse -37.9 and -44.0 dB (-31.4 and -43.7 dB: the shaping
  // filter has done most of the work already).
  const struct {
    std::uint8_t protocol;
    double near, far;  // limits in dB
  } cases[] = {
      {ProtocolV20, -40, -46},
      {ProtocolV21, -42, -50},
      {ProtocolMorse, -35, -41},
  };
  for (const auto& c : cases) {
    const TxSettings s = TxSettingsFor(c.protocol);
    ByteArray stream;
    if (c.protocol == ProtocolMorse) {
      for (int i = 0; i < 30; ++i) {  // dots, dashes and gaps of 2500 samples
        stream.insert(stream.end(), 2500 * (1 + 2 * (i % 2)), 1);
        stream.insert(stream.end(), 2500, 0);
      }
    } else {
      stream = KeyingStream(FrameText(RandomHex(400, 7)), c.protocol);
    }
    ReceiveChain chain(s.CarrierHz);
    TransmitSynthesis tx;
    tx.Open(stream, s, &chain.MorseFilter);
    std::vector<double> played, unlimited;
    while (tx.NextBuffer() == TxNext::Block) {
      played.insert(played.end(), tx.TxOut.begin(), tx.TxOut.end());
      unlimited.insert(unlimited.end(), tx.TxCur.begin(), tx.TxCur.end());
    }
    // Only the steady middle: the fades shape the ends.
    played = {played.begin() + 8192, played.end() - 8192};
    unlimited = {unlimited.begin() + 8192, unlimited.end() - 8192};
    const auto power = PowerSpectrum(played), before = PowerSpectrum(unlimited);
    const double near = OutOfBandDb(power, s, 4), far = OutOfBandDb(power, s, 20);
    std::printf(
        "protocol %3d: out of band %.1f dB (4 bins out), %.1f dB (20 bins out); "
        "without the limiter %.1f dB, %.1f dB\n",
        c.protocol, near, far, OutOfBandDb(before, s, 4), OutOfBandDb(before, s, 20));
    EXPECT_LT(near, c.near) << int(c.protocol);
    EXPECT_LT(far, c.far) << int(c.protocol);
    if (c.protocol != ProtocolMorse) {
      EXPECT_LT(near, OutOfBandDb(before, s, 4) - 20);
    }
  }
}

TEST_F(TransmitSynthesisTest, OvershootSaturatesInsteadOfWrapping) {
  // Runs of 5 to 24 samples at the 2400 Hz carrier ring well past full
  // scale in the wide band.
  ByteArray stream;
  std::uint8_t phase = 0;
  for (std::uint32_t x = 1; stream.size() < 20 * 2048; phase ^= 1) {
    x = x * 1664525u + 1013904223u;
    stream.insert(stream.end(), 5 + (x >> 28), phase);
  }
  ReceiveChain chain(2400);
  TransmitSynthesis tx;
  tx.Open(stream, TxSettingsFor(ProtocolV21), &chain.MorseFilter);
  int over = 0;
  while (tx.NextBuffer() == TxNext::Block) {
    for (std::size_t l = 0; l < 2048; ++l) {
      const auto re = static_cast<double>(tx.TxSpectrum[1024 + l].Re);
      const double v = std::nearbyint(re / 1.4 / SpectrumWindow[1024 + l]);
      if (std::abs(v) > 32767) ++over;
      ASSERT_EQ(tx.TxOut[l], std::clamp(v, -32768.0, 32767.0));
    }
  }
  EXPECT_GT(over, 0);  // the premise: the limiter did overshoot
}

TEST_F(TransmitSynthesisTest, OpenRefusesBinsAndWindowOutsideItsContract) {
  ReceiveChain chain(1800);
  TransmitSynthesis tx;
  const ByteArray stream(100, 1);
  for (auto [low, high] : {std::pair{-1, 226}, {226, 80}, {80, 80}, {80, 2049}}) {
    TxSettings s = TxSettingsFor(ProtocolV20);
    s.TxBinLow = low;
    s.TxBinHigh = high;
    EXPECT_THROW(tx.Open(stream, s, &chain.MorseFilter), std::invalid_argument)
        << low << " " << high;
  }
  FillBlackmanWindow(2048);
  EXPECT_THROW(tx.Open(stream, TxSettingsFor(ProtocolV20), &chain.MorseFilter), std::logic_error);
  FillBlackmanWindow(4096);
  // Morse without its shaping filter is refused before a sample is made;
  // the frames and the test tone do not need it.
  EXPECT_THROW(tx.Open(stream, TxSettingsFor(ProtocolMorse), nullptr), std::logic_error);
  for (std::uint8_t protocol : {ProtocolV20, ProtocolTestTone}) {
    tx.Open(stream, TxSettingsFor(protocol), nullptr);
    EXPECT_EQ(tx.NextBuffer(), TxNext::Block);
    tx.Close();
  }
}

}  // namespace
