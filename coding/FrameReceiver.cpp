#include "coding/FrameReceiver.h"

#include <cmath>
#include <numbers>

#include "coding/RunLengths.h"
#include "dsp/BlockConvolution.h"
#include "shared/ModemConst.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Windows of 40 values from 60 up: the sixteen digits, then "#" (alphabet
// index 16) from 700 to 739.
char RunSymbolV20(std::int32_t v) {
  if (v < 60 || v >= 740) return '\0';
  return FrameSymbolAlphabet[static_cast<std::size_t>((v - 60) / 40)];
}

// Windows of 10 values from 75 up for the digits; 235 to 239 give nothing;
// "#" takes 240 to 259.
char RunSymbolV21(std::int32_t v) {
  if (v >= 75 && v < 235) return FrameSymbolAlphabet[static_cast<std::size_t>((v - 75) / 10)];
  if (v >= 240 && v < 260) return '#';
  return '\0';
}

double BandFilter(double x, std::uint8_t Protocol, ReceiveChain& Chain) {
  switch (Protocol) {
    case ProtocolV20:
    case ProtocolV22:
      return Chain.RxFilterNarrow.Filter(x);
    case ProtocolV21:
      return Chain.RxFilterWide.Filter(x);
    default:  // Morse and the test tone are taken unfiltered
      return x;
  }
}

}  // namespace

char RunSymbol(std::int32_t RunValue, std::uint8_t Protocol) {
  switch (Protocol) {
    case ProtocolV20:
    case ProtocolV22:
      return RunSymbolV20(RunValue);
    case ProtocolV21:
      return RunSymbolV21(RunValue);
    default:
      return '\0';
  }
}

void FrameReceiver::DemodulateSample(std::int16_t Sample, std::uint8_t Protocol,
                                     ReceiveChain& Chain, bool VectorDisplayOn,
                                     VectorBitmap& Vector) {
  const double x = BandFilter(static_cast<double>(Sample), Protocol, Chain);
  double I, Q;
  Chain.RxHilbert.Process(x, I, Q);
  const double level = Chain.RxLevelFilter.Filter(std::abs(I) + std::abs(Q));
  VectorBitmap::Point point;
  const std::uint8_t bit = DemodulateIQ(I, Q, level, Chain, point);
  if (RxSynced || VectorDisplayOn) Vector.Plot(point.X, point.Y, point.d);
  SliceSymbol(bit, Protocol);
}

std::uint8_t FrameReceiver::DemodulateIQ(double I, double Q, double Level, ReceiveChain& Chain,
                                         VectorBitmap::Point& Point) {
  // The floor keeps the normalisation finite in silence; the level filter
  // itself keeps the unfloored value.
  const double L = Level < 0.01 ? 0.01 : Level;
  const double norm = 100 / L;
  I = I * norm;
  Q = Q * norm;

  double S, N;
  Chain.RxCarrierNco.NextSample(S, N, RxPhaseError / 500, 100);
  const double Xin = I * S + N * Q;
  const double Yin = Q * S - N * I;
  const double X = Chain.RxFilterI.Filter(Xin);
  const double Y = Chain.RxFilterQ.Filter(Yin);

  const double d1 = std::sqrt((X + 100) * (X + 100) + Y * Y);
  const double d2 = std::sqrt((X - 100) * (X - 100) + Y * Y);
  std::uint8_t bit;
  double reference;
  if (d1 > d2) {
    bit = 0;
    reference = 0;
  } else {  // equal distances (silence) give 1
    bit = 1;
    reference = kPi;
  }
  double A = std::atan2(Y, X);
  if (A < 0) A = A + 2 * kPi;
  RxPhaseError = A - reference;
  if (RxPhaseError > kPi) RxPhaseError = RxPhaseError - 2 * kPi;

  Point = {X, Y, d1 + d2};
  return bit;
}

void FrameReceiver::DemodulateBlock(const std::int16_t* Samples, std::size_t Count,
                                    std::uint8_t Protocol, ReceiveChain& Chain,
                                    bool VectorDisplayOn, VectorBitmap& Vector) {
  TFIRFilter* band = Protocol == ProtocolV20 || Protocol == ProtocolV22 ? &Chain.RxFilterNarrow
                     : Protocol == ProtocolV21                          ? &Chain.RxFilterWide
                                                                        : nullptr;
  THilbert& hilbert = Chain.RxHilbert;
  // The band-filtered block laid out behind the Hilbert transformer's
  // history: filtered[j] is band-filtered sample j, filtered[-k] the input
  // k samples before the block (and bandIn_ likewise for the band filter).
  const std::size_t taps = static_cast<std::size_t>(hilbert.TapCount);
  LoadHistory(hilbert.Buffer, Count, hilbertIn_);
  double* filtered = &hilbertIn_[taps - 1];
  for (std::size_t n = 0; n < Count; ++n) filtered[n] = static_cast<double>(Samples[n]);
  if (band) {
    const std::size_t bandTaps = static_cast<std::size_t>(band->TapCount);
    LinearizeBlock(band->Buffer, filtered, Count, bandIn_);
    ConvolveBlock(band->Taps.data(), bandTaps, &bandIn_[bandTaps - 1], filtered, Count);
  }
  quad_.resize(Count);
  ConvolveBlock(HilbertCoefficients.data(), taps, filtered, quad_.data(), Count);
  PutBlock(hilbert.Buffer, filtered, Count);
  TrackBlock(filtered - hilbert.TapCount / 2, quad_.data(), Count, Protocol, Chain, VectorDisplayOn,
             Vector);
}

void FrameReceiver::TrackBlock(const double* InPhase, const double* Quad, std::size_t Count,
                               std::uint8_t Protocol, ReceiveChain& Chain, bool VectorDisplayOn,
                               VectorBitmap& Vector) {
  // The points are plotted after the loop (nothing reads the picture in
  // between), which keeps the colour lookup out of the chain.
  const bool plot = RxSynced || VectorDisplayOn;
  points_.resize(plot ? Count : 0);
  VectorBitmap::Point point;
  for (std::size_t n = 0; n < Count; ++n) {
    const double level = Chain.RxLevelFilter.Filter(std::abs(InPhase[n]) + std::abs(Quad[n]));
    const std::uint8_t bit = DemodulateIQ(InPhase[n], Quad[n], level, Chain, point);
    if (plot) points_[n] = point;
    SliceSymbol(bit, Protocol);
  }
  Vector.PlotInOrder(points_);
}

void FrameReceiver::SliceSymbol(std::uint8_t Bit, std::uint8_t Protocol) {
  if (RxRunLength > 5000) ++RxErrorCount;
  if (Bit == RxLastBit) {
    ++RxRunLength;
  } else {
    if (RxRunLength < 15) ++RxErrorCount;
    if (const char symbol = RunSymbol(RxRunLength, Protocol)) {
      RxSymbols += symbol;
      if (RxSynced && !RxFrameEnded) FrameSymbols += symbol;
    }
    RxRunLength = 0;
  }
  RxLastBit = Bit;
  ++RxSampleCount;
}
