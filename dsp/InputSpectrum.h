#pragma once

// What the main window's displays make of each input buffer, free of any
// window: the peak for the level meter (every second buffer the larger
// peak of the last two), the 4096-point spectrum of the previous and the
// current buffer under the analysis window, and from it one waterfall
// column: the bins of the chosen span from the bottom up, each as bright as
// the logarithm of its magnitude scaled by the waterfall gain, optionally
// sharpened, then stretched to the waterfall's height. The main window
// scrolls its waterfall picture and draws the column at its right edge.
//
// Per buffer, in this order: TakeSamples (while the receiver is on) or
// NoSamples, LevelMeterStep, and MakeColumn while the waterfall is shown.
// Nothing is allocated per buffer once the sizes have settled.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "dsp/ConvolveBitmap.h"
#include "dsp/FftTransform.h"
#include "dsp/ResampleBitmap.h"
#include "dsp/RgbImage.h"

// Bins of the waterfall column by span: 409 (0..4800 Hz), 1024
// (0..12000 Hz), 2047 (0..24000 Hz); one bin is 48000 / 4096 = 11.72 Hz. A
// span outside 0..2 counts as the nearest one.
int WaterfallBinCount(int WtfRange);

// The colour level of a bin: log10(Magnitude / 20 + 1) x 50 x Gain, at most
// 32767; Gain is brought into 20..100 first.
double WaterfallLevel(double Magnitude, int WaterfallGain);

class InputSpectrum {
 public:
  static constexpr std::size_t BlockSamples = 2048;  // one input buffer
  static constexpr int FrameSize = 4096;             // points of the transform

  InputSpectrum();

  // The input opens: both blocks back to silence.
  void ClearBlocks();
  // The samples of one buffer while the receiver is on: its peak, and the
  // current block becomes the previous one. A short buffer (a device lost
  // mid-way) moves only its own samples.
  void TakeSamples(std::span<const std::int16_t> Samples);
  // A buffer while the receiver is off: its peak is 0.
  void NoSamples() { Peak = 0; }
  // Once per buffer: the level meter's new position every second buffer
  // (the larger peak of this buffer and the one before), nothing between.
  std::optional<int> LevelMeterStep();
  // The spectrum of both blocks and the column for a waterfall Height
  // pixels high, in StretchedColumn. SpectrumWindow must hold the
  // 4096-point window.
  void MakeColumn(int WtfRange, int WaterfallGain, bool Sharpen, int Height);

  std::array<double, BlockSamples> RxPrev{};  // the previous input block
  std::array<double, BlockSamples> RxCur{};   // the current one
  // The windowed frame and, after the transform, its spectrum.
  std::array<TComplexSingle, FrameSize> RxSpectrum{};
  int Peak = 0;               // absolute peak of the current buffer (-32768 counts 32768)
  int PeakHold = 0;           // the peak of the buffer before
  bool PeakPhase = false;     // toggles with every buffer; set: the meter is due
  TRgbImage SpectrumColumn;   // 1 pixel wide, one row per bin, bin 1 at the bottom
  TRgbImage StretchedColumn;  // 1 pixel wide, as high as the waterfall

 private:
  std::array<TComplexSingle, FrameSize> scratch_{};  // the transform's reordering
  TBitmapConvolver sharpen_;
  TBitmapResampler stretch_;
};
