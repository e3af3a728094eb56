#include "coding/TransmitSynthesis.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "shared/ModemConst.h"

namespace {

constexpr int kFrame = static_cast<int>(2 * TxBlockSamples);  // points of the limiter's transform
constexpr std::size_t kHalf = TxBlockSamples / 2;             // the played block starts this far in

// The fades stretch over the first and the last 1023 samples of a stream:
// the divisor changes by this fraction of itself per sample, so the fade-in
// falls from 50 to about 1 and the fade-out grows from 1 to about 49.
constexpr double kFadeStep = 0.0038175;
constexpr std::int64_t kFadeSamples = 1024;

// Test tone: 199 of every 400 samples reversed.
constexpr std::int32_t kToneReversed = 199;
constexpr std::int32_t kTonePattern = 400;

// The band-limited frame is played at 1/1.4 of the carrier's amplitude, so
// that the limiter's ripple keeps clear of full scale.
constexpr double kOutputHeadroom = 1.4;

// Rounded half to even and held to the 16-bit range: an overshoot of the
// band limiter must clip, not wrap round into a loud click.
std::int16_t Saturate(double v) {
  return static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

}  // namespace

TransmitSynthesis::TransmitSynthesis()
    : TxOut(TxBlockSamples),
      TxPrev(TxBlockSamples),
      TxCur(TxBlockSamples),
      TxSpectrum(kFrame),
      fftScratch_(kFrame) {}

void TransmitSynthesis::Open(std::span<const std::uint8_t> Keying, const TxSettings& Settings,
                             TFIRFilter* MorseFilter) {
  if (Settings.TxBinLow < 0 || Settings.TxBinLow >= Settings.TxBinHigh ||
      Settings.TxBinHigh > kFrame / 2)
    throw std::invalid_argument("band limiter bins outside 0 <= TxBinLow < TxBinHigh <= 2048");
  if (SpectrumWindow.size() != static_cast<std::size_t>(kFrame))
    throw std::logic_error("SpectrumWindow must hold the 4096-point window");
  if (Settings.Protocol == ProtocolMorse && MorseFilter == nullptr)
    throw std::logic_error("Morse is shaped by the receive chain's filter, and there is none");
  settings_ = Settings;
  morseFilter_ = MorseFilter;

  std::fill(TxPrev.begin(), TxPrev.end(), 0.0);
  std::fill(TxCur.begin(), TxCur.end(), 0.0);
  std::fill(TxOut.begin(), TxOut.end(), std::int16_t{0});
  RampUpDivisor = 50.0;
  RampDownDivisor = 1.0;
  TestToneCount = 0;

  TxKeying = Keying;
  TxLength = static_cast<std::int64_t>(Keying.size());
  TxRemaining = TxLength;
  TxPos = 0;

  // Morse keys a 1000 Hz tone far above full scale: the narrow shaping
  // filter's gain (about 0.0021576) brings it back to about 25,000.
  if (Settings.Protocol == ProtocolMorse)
    TxGenerator.emplace(-180, 1000.0, 11700000.0, 48000);
  else
    TxGenerator.emplace(-180, Settings.CarrierHz, 32767.0, 48000);
  if (Settings.Protocol == ProtocolTestTone) TxRemaining = 1;  // runs until it is stopped
}

TxNext TransmitSynthesis::NextBuffer(std::size_t Unplayed) {
  if (TxRemaining > 0) {
    SynthesizeBlock();
    BandLimit();
    return TxNext::Block;
  }
  ++TxTailCount;
  if (TxTailCount <= TxSilentBuffers || SignalUnplayed(Unplayed)) {
    std::fill(TxOut.begin(), TxOut.end(), std::int16_t{0});
    return TxNext::Silence;
  }
  return TxNext::Stop;
}

// The buffer that came back is the (TxTailCount - TxSilentBuffers)th behind
// the last block, so as much silence was written after the signal up to
// its end; what the device is still to play beyond that is signal. The
// allowance is fixed once, when the four silent buffers are over, so that a
// delay that never falls (a server that takes but does not play) still
// ends the tail.
bool TransmitSynthesis::SignalUnplayed(std::size_t Unplayed) {
  constexpr auto block = static_cast<std::int64_t>(TxBlockSamples);
  const std::int64_t signal =
      static_cast<std::int64_t>(Unplayed) - std::int64_t{TxTailCount - TxSilentBuffers} * block;
  const std::int32_t added = TxTailCount - TxSilentBuffers - 1;
  if (added == 0) {
    const std::int64_t buffers = signal > 0 ? (signal + block - 1) / block + 1 : 0;
    TxTailExtra = static_cast<std::int32_t>(std::min<std::int64_t>(buffers, TxTailMostBuffers));
  }
  return signal > 0 && added < TxTailExtra;
}

void TransmitSynthesis::Close() {
  TxRemaining = 0;
  TxTailCount = 0;
  TxTailExtra = 0;
  TxGenerator.reset();
  TxKeying = {};
  morseFilter_ = nullptr;
}

void TransmitSynthesis::SynthesizeBlock() {
  const bool testTone = settings_.Protocol == ProtocolTestTone;
  for (std::size_t i = 0; i < TxBlockSamples; ++i) {
    std::uint8_t key = 0;
    if (!testTone) {
      if (TxPos < TxLength) key = TxKeying[static_cast<std::size_t>(TxPos)];
      ++TxPos;  // counts on past the end, where the key stays 0
    }
    double s;
    switch (settings_.Protocol) {
      case ProtocolMorse:
        s = MorseSample(key);
        break;
      case ProtocolTestTone:
        s = TestToneSample();
        break;
      default:
        s = FrameSample(key);
        break;
    }
    TxPrev[i] = TxCur[i];
    TxCur[i] = s;
    TxSpectrum[i] = {static_cast<float>(TxPrev[i] * SpectrumWindow[i]), 0.0f};
    TxSpectrum[TxBlockSamples + i] = {
        static_cast<float>(TxCur[i] * SpectrumWindow[TxBlockSamples + i]), 0.0f};
  }
}

double TransmitSynthesis::FrameSample(std::uint8_t Key) {
  double s = TxGenerator->NextSample();
  if (Key == 0) s = -s;
  if (TxPos < kFadeSamples) {  // TxPos is already past this sample
    RampUpDivisor = RampUpDivisor - RampUpDivisor * kFadeStep;
    s = s / RampUpDivisor;
  }
  if (TxRemaining < kFadeSamples) {  // also every sample after the stream's end
    RampDownDivisor = RampDownDivisor + RampDownDivisor * kFadeStep;
    s = s / RampDownDivisor;
  }
  --TxRemaining;
  return s;
}

double TransmitSynthesis::MorseSample(std::uint8_t Key) {
  // The shaping filter rounds the keying edges; there is no fade.
  const double s = Key == 1 ? TxGenerator->NextSample() : 0.0;
  --TxRemaining;
  return morseFilter_->Filter(s);
}

double TransmitSynthesis::TestToneSample() {
  double s = TxGenerator->NextSample();
  if (!settings_.MorseChecked) {
    ++TestToneCount;
    if (TestToneCount <= kToneReversed) s = -s;
    if (TestToneCount >= kTonePattern) TestToneCount = 0;
  }
  return s;
}

void TransmitSynthesis::BandLimit() {
  const int low = settings_.TxBinLow, high = settings_.TxBinHigh;
  FftTransform(TxSpectrum.data(), kFrame, false, false, true, fftScratch_.data());
  const auto zero = [this](int from, int to) {
    for (int f = from; f <= to; ++f) TxSpectrum[static_cast<std::size_t>(f)] = {0.0f, 0.0f};
  };
  zero(kFrame - low, kFrame - 1);
  zero(high, kFrame - high);
  zero(0, low);
  FftTransform(TxSpectrum.data(), kFrame, true, true, true, fftScratch_.data());
  for (std::size_t l = 0; l < TxBlockSamples; ++l) {
    const double re = static_cast<double>(TxSpectrum[kHalf + l].Re);
    TxOut[l] = Saturate(re / kOutputHeadroom / SpectrumWindow[kHalf + l]);
  }
}
