#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/FftTransform.h"
#include "tests/coding/CarrierChannel.h"

using namespace carrier_channel;

namespace {

// A steady 2400 Hz tone: the generator steps it by whole degrees, so it is
// a clean sine.
std::vector<std::int16_t> Tone(double Amplitude, std::size_t Count) {
  TGenSin g(-180, 2400, Amplitude, 48000);
  std::vector<std::int16_t> v(Count);
  for (auto& s : v) s = static_cast<std::int16_t>(std::nearbyint(g.NextSample()));
  return v;
}

struct Peak {
  double Hz;      // frequency of the strongest component
  double SpurDb;  // strongest component more than 12 bins away, against it
};

// The spectrum of 8192 samples under a four-term Blackman-Harris window;
// the peak's frequency interpolated from the log magnitudes around it.
Peak Measure(const std::int16_t* x) {
  constexpr int n = 8192;
  std::vector<TComplexSingle> frame(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double w =
        0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
    frame[i] = {static_cast<float>(x[i] * w), 0.0f};
  }
  FftTransform(frame.data(), n, false, false, true);
  std::vector<double> db(n / 2);
  for (int f = 0; f < n / 2; ++f) {
    const auto re = static_cast<double>(frame[f].Re), im = static_cast<double>(frame[f].Im);
    db[f] = 10 * std::log10(re * re + im * im + 1e-30);
  }
  const int k = static_cast<int>(std::max_element(db.begin() + 1, db.end() - 1) - db.begin());
  const double delta = (db[k - 1] - db[k + 1]) / (2 * (db[k - 1] - 2 * db[k] + db[k + 1]));
  double spur = -400;
  for (int f = 1; f < n / 2; ++f)
    if (std::abs(f - k) > 12) spur = std::max(spur, db[f] - db[k]);
  return {(k + delta) * 48000.0 / n, spur};
}

TEST(ImpairedChannel, ShiftsAndStretchesTheSpectrum) {
  const struct {
    double offsetHz, ppm, hz;
  } cases[] = {
      {0, 0, 2400},
      {37.5, 0, 2437.5},
      {-61, 0, 2339},
      {0, 20000, 2400 / 1.02},   // the receiving card samples faster: the tone sounds lower
      {0, -5000, 2400 / 0.995},  // and slower: higher
      {12, 100, 2400 / 1.0001 + 12},
  };
  const auto played = Tone(20000, 48000);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offsetHz) + " Hz, " + std::to_string(c.ppm) + " ppm");
    Impairments link;
    link.OffsetHz = c.offsetHz;
    link.Ppm = c.ppm;
    ImpairedChannel channel(link);
    std::vector<std::int16_t> recorded;
    // In pieces of uneven length, as the gate feeds it.
    for (std::size_t at = 0; at < played.size(); at += 3001)
      channel.Pass(std::span(played).subspan(at, std::min<std::size_t>(3001, played.size() - at)),
                   recorded);
    EXPECT_NEAR(static_cast<double>(recorded.size()), 48000 * (1 + c.ppm * 1e-6), 3);
    const Peak peak = Measure(&recorded[16000]);
    EXPECT_NEAR(peak.Hz, c.hz, 0.3);
    // The interpolation's images and the shift's mirror lie below -85 dB.
    EXPECT_LT(peak.SpurDb, -80);
  }
}

TEST(ImpairedChannel, NoiseLevelAndClipping) {
  const auto played = Tone(10000, 48000);
  // 10 dB: the noise has the carrier's power / 10 in 3 kHz, eight times
  // that over the whole 24 kHz.
  Impairments noisy;
  noisy.SnrDb = 10;
  noisy.CarrierAmplitude = 10000;
  ImpairedChannel channel(noisy);
  std::vector<std::int16_t> recorded;
  channel.Pass(played, recorded);
  double power = 0;
  for (std::size_t i = 0; i < played.size(); ++i) {
    const double d = recorded[i] - played[i];
    power += d * d;
  }
  EXPECT_NEAR(power / static_cast<double>(played.size()), 10000.0 * 10000 / 2 / 10 * 8, 1e5);

  // +6 dB doubles the level; +12 dB drives the tone into full scale, where
  // it clips instead of wrapping round.
  for (double levelDb : {6.0, 12.0}) {
    Impairments loud;
    loud.LevelDb = levelDb;
    ImpairedChannel louder(loud);
    std::vector<std::int16_t> out;
    louder.Pass(played, out);
    const double gain = std::pow(10.0, levelDb / 20);
    for (std::size_t i = 0; i < played.size(); ++i)
      ASSERT_EQ(out[i], std::clamp(std::nearbyint(played[i] * gain), -32768.0, 32767.0)) << i;
  }
}

}  // namespace
