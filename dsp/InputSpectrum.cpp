/*
 * Keeps the last two 2048-sample input blocks and the current peak; TakeSamples or NoSamples set
 * them, and LevelMeterStep and MakeColumn read them. MakeColumn windows both blocks into one
 * 4096-point frame, transforms it forward into natural order, colours bins 1..n and resamples that
 * column to the waterfall height.
 */
#include "dsp/InputSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dsp/ColorMap.h"
#include "shared/Assert.h"
#include "shared/ModemConst.h"

int WaterfallBinCount(int WtfRange) {
  static constexpr int Bins[3] = {409, 1024, 2047};
  // WtfRange 7 clamps to 2, giving 2047 bins, one below half the frame.
  return Bins[std::clamp(WtfRange, 0, 2)];
}

double WaterfallLevel(double Magnitude, int WaterfallGain) {
  const double gain = std::clamp(WaterfallGain, 20, 100);
  // Magnitude 1980 at gain 20: log10(100) = 2, so 2 x 50 x 20 = 2000; a zero magnitude gives 0.
  return std::min(std::log10(Magnitude / 20 + 1) * 50 * gain, 32767.0);
}

InputSpectrum::InputSpectrum() { SpectrumColumn.Pixels.reserve(2047); }

void InputSpectrum::ClearBlocks() {
  RxPrev.fill(0);
  RxCur.fill(0);
}

void InputSpectrum::TakeSamples(std::span<const std::int16_t> Samples) {
  int peak = 0;
  // Samples beyond one block are ignored; the int keeps abs(-32768) representable.
  const std::size_t count = std::min(Samples.size(), BlockSamples);
  for (std::size_t i = 0; i < count; ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(Samples[i])));
    RxPrev[i] = RxCur[i];
    RxCur[i] = Samples[i];
  }
  Peak = peak;
}

std::optional<int> InputSpectrum::LevelMeterStep() {
  std::optional<int> shown;
  // Phase clear: hold this peak and show nothing; phase set: show the larger of the held and the
  // current peak.
  if (PeakPhase)
    shown = std::max(PeakHold, Peak);
  else
    PeakHold = Peak;
  PeakPhase = !PeakPhase;
  return shown;
}

void InputSpectrum::MakeColumn(int WtfRange, int WaterfallGain, bool Sharpen, int Height) {
  ORME_ASSERT(SpectrumWindow.size() >= static_cast<std::size_t>(FrameSize));
  for (std::size_t i = 0; i < BlockSamples; ++i) {
    RxSpectrum[i] = {static_cast<float>(RxPrev[i] * SpectrumWindow[i]), 0};
    RxSpectrum[BlockSamples + i] = {static_cast<float>(RxCur[i] * SpectrumWindow[BlockSamples + i]),
                                    0};
  }
  // The member scratch_ serves the reordering, so nothing is allocated per call; the forward
  // transform is unscaled.
  FftTransform(RxSpectrum.data(), FrameSize, false, false, true, scratch_.data());

  // Bin k goes to row n - k: bins 1..n fill the rows from the bottom (n - 1)
  // to the top (0); bin 0, the constant part, is not shown.
  const int n = WaterfallBinCount(WtfRange);
  SpectrumColumn.SetSize(1, n);
  for (int k = 1; k <= n; ++k) {
    const TComplexSingle bin = RxSpectrum[static_cast<std::size_t>(k)];
    // The sum of the absolute parts, not the Euclidean length.
    const double magnitude =
        std::abs(static_cast<double>(bin.Re)) + std::abs(static_cast<double>(bin.Im));
    std::uint8_t r, g, b;
    ColorMap(WaterfallLevel(magnitude, WaterfallGain), r, g, b);
    SpectrumColumn.At(0, n - k) = RgbPixel(r, g, b);
  }
  if (Sharpen) sharpen_.ConvolveBitmap(SharpenKernel, SpectrumColumn);
  // A negative Height gives an empty column.
  StretchedColumn.SetSize(1, std::max(Height, 0));
  stretch_.ResampleBitmap(SpectrumColumn, StretchedColumn, TriangleFilter, TriangleFilterWidth);
}
