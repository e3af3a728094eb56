/*
 * Tests the receive side. ReceiveChain must derive its filters, oscillator and level filter from
 * the carrier. FrameReceiver must slice samples from PlayCarrier into symbols and plot points only
 * when asked. VectorBitmap must map points to pixels. DemodulateBlock must reproduce
 * DemodulateSample exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "coding/FrameReceiver.h"
#include "coding/ReceiveChain.h"
#include "coding/VectorBitmap.h"
#include "dsp/ColorMap.h"
#include "tests/coding/CarrierChannel.h"

using namespace carrier_channel;

namespace {

// 1100 opposite-phase samples before the stream, so the first symbol starts from a reversal.
ChannelOptions LeadIn() {
  ChannelOptions o;
  o.LeadInSamples = 1100;
  return o;
}

// Packs ColorMap's components as 0xRRGGBB, the form VectorBitmap pixels are compared in.
std::uint32_t Rgb(double value) {
  std::uint8_t r, g, b;
  ColorMap(value, r, g, b);
  return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

// True when every pixel is still zero, i.e. nothing was plotted.
bool Untouched(const VectorBitmap& v) {
  for (std::uint32_t pixel : v.Pixels)
    if (pixel != 0) return false;
  return true;
}

}  // namespace

// For carrier f the narrow band is f plus or minus f/8, the wide one f plus or minus f/4, and the
// I/Q and level cutoff f/2. For 1800 that gives 1575 to 2025, 1350 to 2250, and 900. The Morse
// filter stays at 1000 Hz whatever the carrier.
TEST(ReceiveChain, ParametersFollowTheCarrier) {
  const struct {
    int carrier;
    double narrowLo, narrowHi, wideLo, wideHi, half;
  } cases[] = {
      {1800, 1575, 2025, 1350, 2250, 900},
      {2400, 2100, 2700, 1800, 3000, 1200},
      {1000, 875, 1125, 750, 1250, 500},
  };
  for (const auto& c : cases) {
    ReceiveChain chain(c.carrier);
    EXPECT_EQ(chain.RxFilterNarrow.Taps,
              TFIRFilter(FirBandPass, c.narrowLo / 48000, c.narrowHi / 48000, 80, 40).Taps);
    EXPECT_EQ(chain.RxFilterWide.Taps,
              TFIRFilter(FirBandPass, c.wideLo / 48000, c.wideHi / 48000, 40, 20).Taps);
    EXPECT_EQ(chain.MorseFilter.Taps,
              TFIRFilter(FirBandPass, 999.5 / 48000, 1000.5 / 48000, 1, 200).Taps);
    EXPECT_EQ(chain.RxCarrierNco.Step, 2.0 * c.carrier / 48000);
    EXPECT_EQ(chain.RxLevelFilter.Alpha, TLPFPor1(c.half, 48000).Alpha);
    const TIirLPF iir(2, c.half, 48000, 0.8, 1);
    for (const TIirLPF* f : {&chain.RxFilterI, &chain.RxFilterQ}) {
      EXPECT_EQ(f->Sections, 2);
      EXPECT_EQ(f->A1, iir.A1);
      EXPECT_EQ(f->A2, iir.A2);
      EXPECT_EQ(f->B0, iir.B0);
    }
  }
}

TEST(Demodulator, SilenceGivesOnesThenOverlongRunErrors) {
  ReceiveChain chain(1800);
  FrameReceiver rx;
  VectorBitmap vector;
  // No carrier at all, so the slicer never sees a reversal after the first sample.
  for (int n = 0; n < 6000; ++n) rx.DemodulateSample(0, ProtocolV20, chain, false, vector);
  // The first sample reverses from the initial 0 after a run of 0 samples
  // (one error); samples 5002 to 5999 see a run beyond 5000.
  EXPECT_EQ(rx.RxLastBit, 1);
  EXPECT_EQ(rx.RxRunLength, 5999);
  EXPECT_EQ(rx.RxErrorCount, 1 + 998);
  EXPECT_EQ(rx.RxSampleCount, 6000);
  EXPECT_EQ(rx.RxSymbols, "");
  EXPECT_EQ(rx.RxPhaseError, -std::numbers::pi);  // atan2(0, 0) against the reference pi
  EXPECT_TRUE(Untouched(vector));
  // With the display on, the settled point (0, 0) at distance sum 200: the
  // colour of 8200.
  rx.DemodulateSample(0, ProtocolV20, chain, true, vector);
  EXPECT_EQ(vector.Pixel(32, 32), Rgb(8200));
}

TEST(Demodulator, PlotsOnlyWhileSyncedOrDisplayOn) {
  const ByteArray stream = KeyingStream("0123456789ABCDEF#X", ProtocolV20);
  const auto samples = PlayCarrier(stream, 1800, LeadIn());
  // Mode 0 plots nothing, 1 is synced, 2 has the display on. The symbols must match in all three,
  // so plotting never changes slicing; the closing X never enters RxSymbols.
  for (int mode = 0; mode < 3; ++mode) {
    ReceiveChain chain(1800);
    FrameReceiver rx;
    VectorBitmap vector;
    rx.RxSynced = mode == 1;
    for (auto s : samples) rx.DemodulateSample(s, ProtocolV20, chain, mode == 2, vector);
    EXPECT_EQ(Untouched(vector), mode == 0) << mode;
    EXPECT_EQ(rx.RxSymbols, "0123456789ABCDEF#") << mode;
  }
}

TEST(VectorBitmap, PointPositionRoundsHalvesToEvenAndClipsAtEdges) {
  const struct {
    double x, y;
    int column, row;
  } drawn[] = {
      {0, 0, 32, 32},        {270, 0, 32, 32},     {810, 0, 34, 32},
      {0, 270, 32, 32},      {0, -810, 32, 34},    {-540 * 32, 0, 0, 32},
      {539 * 31, 0, 63, 32}, {0, 540 * 32, 32, 0}, {0, -540 * 31, 32, 63},
  };
  for (const auto& p : drawn) {
    VectorBitmap v;
    v.Plot(p.x, p.y, 4000);  // 12000 on the colour map: (0, 170, 255)
    EXPECT_EQ(v.Pixel(p.column, p.row), 0x00AAFFu) << p.x << "," << p.y;
    // Clears the expected pixel so Untouched proves no second pixel was drawn.
    v.Pixels[p.row * 64 + p.column] = 0;
    EXPECT_TRUE(Untouched(v)) << "a second pixel drawn for " << p.x << "," << p.y;
  }
  const struct {
    double x, y;
  } outside[] = {{540 * 32, 0}, {-540 * 33, 0}, {0, -540 * 32},
                 {0, 540 * 33}, {NAN, 0},       {1e300, 0}};
  for (const auto& p : outside) {
    VectorBitmap v;
    v.Plot(p.x, p.y, 4000);
    EXPECT_TRUE(Untouched(v)) << p.x << "," << p.y;
  }
}

TEST(Demodulator, MorseAndTestToneGiveNoSymbols) {
  // A phase-reversing 1000 Hz tone with frame-like runs: the bits are counted
  // but nothing is sliced.
  const ByteArray stream = KeyingStream("0123456789#X", ProtocolV20);
  for (std::uint8_t protocol : {ProtocolMorse, ProtocolTestTone}) {
    ReceiveChain chain(1000);
    FrameReceiver rx;
    VectorBitmap vector;
    ReceiveSamples(PlayCarrier(stream, 1000), protocol, chain, rx, vector);
    EXPECT_EQ(rx.RxSymbols, "");
    // No lead-in, so exactly one count per stream entry.
    EXPECT_EQ(rx.RxSampleCount, static_cast<std::int64_t>(stream.size()));
  }
}

// Noisy 60-digit frames fed in 2048-sample pieces (the last one shorter) must leave every result
// and the bitmap bit-identical. Morse reuses the V20 run lengths.
TEST(Demodulator, BlockFormEqualsSampleBySample) {
  for (std::uint8_t protocol : {ProtocolV20, ProtocolV21, ProtocolMorse}) {
    ChannelOptions noisy;
    noisy.SnrDb = 12;
    const std::uint8_t alphabet = protocol == ProtocolV21 ? ProtocolV21 : ProtocolV20;
    const auto samples = PlayCarrier(KeyingStream(FrameText(RandomHex(60, 3)), alphabet),
                                     CarrierHzOf(protocol), noisy);
    ReceiveChain chainA(CarrierHzOf(protocol)), chainB(CarrierHzOf(protocol));
    FrameReceiver a, b;
    VectorBitmap va, vb;
    a.RxSynced = b.RxSynced = true;  // plot every point
    for (auto s : samples) a.DemodulateSample(s, protocol, chainA, false, va);
    for (std::size_t at = 0; at < samples.size(); at += 2048)
      b.DemodulateBlock(samples.data() + at, std::min<std::size_t>(2048, samples.size() - at),
                        protocol, chainB, false, vb);
    EXPECT_EQ(a.RxSymbols, b.RxSymbols);
    EXPECT_EQ(a.FrameSymbols, b.FrameSymbols);
    EXPECT_EQ(a.RxPhaseError, b.RxPhaseError);
    EXPECT_EQ(a.RxErrorCount, b.RxErrorCount);
    EXPECT_EQ(a.RxRunLength, b.RxRunLength);
    EXPECT_EQ(va.Pixels, vb.Pixels);
    // Even the oscillator phase must match exactly, so the block form does the same arithmetic in
    // the same order.
    EXPECT_EQ(chainA.RxCarrierNco.Phase, chainB.RxCarrierNco.Phase);
  }
}
