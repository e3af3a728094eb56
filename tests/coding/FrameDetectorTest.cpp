#include "coding/FrameDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "coding/FrameFormat.h"
#include "coding/RunLengths.h"
#include "shared/ModemConst.h"
#include "tests/coding/CarrierChannel.h"

namespace {

// 2026-12-15 18:28:48.123 UTC in days since 1899-12-30.
constexpr double kUtcNow = 46371.7700014236;

// The receiver and its detector, fed symbol runs straight into the slicer
// (no carrier), with the detector run as after each input buffer.
struct Station {
  FrameReceiver Rx;
  FrameDetector Detector{Rx, [] { return kUtcNow; }};

  // Slices Symbols: their runs, and the reversal that ends the last one
  // (the first sample of the next run, which the next call completes).
  void Slice(std::string_view Symbols, std::uint8_t Protocol = ProtocolV20) {
    if (Symbols.empty()) return;
    for (char symbol : Symbols) {
      const std::int32_t run = SymbolRunLength(symbol, Protocol);
      for (std::int32_t i = runStarted_ ? 1 : 0; i < run; ++i) Rx.SliceSymbol(phase_, Protocol);
      runStarted_ = false;
      phase_ ^= 1;
    }
    Rx.SliceSymbol(phase_, Protocol);
    runStarted_ = true;
  }

  // Symbols in pieces of Piece symbols, the detector after each piece; the
  // flags of all the pieces together.
  TDetectorResult Receive(std::string_view Symbols, std::size_t Piece,
                          std::uint8_t Protocol = ProtocolV20) {
    TDetectorResult all;
    for (std::size_t at = 0; at < Symbols.size(); at += Piece) {
      Slice(Symbols.substr(at, Piece), Protocol);
      const TDetectorResult r = Detector.DetectFrame(Protocol);
      all.Synced |= r.Synced;
      all.Receiving |= r.Receiving;
      all.Reset |= r.Reset;
      all.DecodeDue |= r.DecodeDue;
      if (r.DecodeDue) break;
    }
    return all;
  }

 private:
  std::uint8_t phase_ = 0;
  bool runStarted_ = false;
};

// The payload the decoder cuts out of the recorded symbols.
std::string Payload(const std::string& FrameSymbols) {
  const auto start = FrameSymbols.find(FrameStartCut);
  if (start == std::string::npos) return "<no start>";
  const auto from = start + FrameStartCut.size();
  const auto end = FrameSymbols.find(FrameEndCut, from);
  if (end == std::string::npos) return "<no end>";
  return FrameSymbols.substr(from, end - from);
}

TEST(FrameDetector, SynchronisesStampsAndRecordsUntilTheEnd) {
  Station s;
  s.Rx.RxErrorCount = 7;
  s.Slice("9A0123");
  EXPECT_FALSE(s.Detector.DetectFrame(ProtocolV20).Synced);
  EXPECT_EQ(s.Rx.RxSymbols, "9A0123");
  s.Slice("45");  // the pattern completes in the second buffer
  const std::int64_t samples = s.Rx.RxSampleCount;
  TDetectorResult r = s.Detector.DetectFrame(ProtocolV20);
  EXPECT_TRUE(r.Synced);
  EXPECT_TRUE(r.Receiving);
  EXPECT_FALSE(r.DecodeDue);
  EXPECT_TRUE(s.Rx.RxSynced);
  EXPECT_EQ(s.Detector.RxTimeStamp, 4637177000);  // Round(UtcNow x 100000)
  EXPECT_EQ(s.Rx.RxErrorCount, 0);
  EXPECT_EQ(s.Rx.RxSampleCount, samples);  // not reset at synchronisation
  EXPECT_EQ(s.Rx.RxSymbols, "");
  EXPECT_EQ(s.Rx.FrameSymbols, "");

  const std::string rest = "012345B0F#C0DE" + std::string(EndMarker);
  r = s.Receive(rest, 5);
  EXPECT_TRUE(r.DecodeDue);
  EXPECT_FALSE(r.Synced);
  EXPECT_TRUE(s.Rx.RxFrameEnded);
  EXPECT_EQ(Payload(s.Rx.FrameSymbols), "C0DE");
  // Once ended, nothing more is recorded and the detector only asks for the
  // decode.
  s.Slice("012###");
  r = s.Detector.DetectFrame(ProtocolV20);
  EXPECT_FALSE(r.Receiving);
  EXPECT_TRUE(r.DecodeDue);
}

TEST(FrameDetector, EndSplitAcrossBuffersIsSeenOnlyWhenAtMostThreeWereKept) {
  const struct {
    std::string first, second;
    bool ended;
  } cases[] = {
      {"AB##", "#", false},  // four symbols: emptied, the split end is lost
      {"B##", "#", true},    // three kept: "###" in the second buffer
      {"A#", "##", true},
      {"###", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + "|" + c.second);
    Station s;
    s.Receive("012345", 6);
    ASSERT_TRUE(s.Rx.RxSynced);
    s.Slice(c.first);
    s.Detector.DetectFrame(ProtocolV20);
    s.Slice(c.second);
    EXPECT_EQ(s.Detector.DetectFrame(ProtocolV20).DecodeDue, c.ended);
  }
}

TEST(FrameDetector, ErrorLimitWhileRecordingByProtocol) {
  const struct {
    std::uint8_t protocol;
    std::int64_t errors;
    bool reset;
  } cases[] = {
      {ProtocolV20, 20, false},        {ProtocolV20, 21, true},  {ProtocolV21, 21, true},
      {ProtocolV22, 400, false},       {ProtocolV22, 401, true}, {ProtocolMorse, 1000, false},
      {ProtocolTestTone, 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.protocol) + " " + std::to_string(c.errors));
    Station s;
    s.Rx.RxSymbols = "012345";
    s.Detector.DetectFrame(c.protocol);
    // A frame that ends in the buffer that passes the limit is dropped.
    s.Rx.FrameSymbols = "45B0F#C0DE#E0F###";
    s.Rx.RxSymbols = "###";
    s.Rx.RxErrorCount = c.errors;
    const TDetectorResult r = s.Detector.DetectFrame(c.protocol);
    EXPECT_EQ(r.Reset, c.reset);
    EXPECT_EQ(r.DecodeDue, !c.reset);
    EXPECT_EQ(s.Rx.RxSynced, !c.reset);
  }
}

TEST(FrameDetector, SampleAndErrorLimitsInEveryState) {
  const struct {
    std::int64_t samples, errors;
    bool reset;
  } cases[] = {
      {1'584'000, 1500, false},
      {1'584'001, 0, true},
      {0, 1501, true},
  };
  for (const auto& c : cases) {
    for (bool synced : {false, true}) {
      Station s;
      s.Rx.RxSynced = synced;
      s.Rx.RxSymbols = "0123";
      s.Rx.RxSampleCount = c.samples;
      s.Rx.RxErrorCount = c.errors;
      EXPECT_EQ(s.Detector.CheckLimits(), c.reset) << c.samples << " " << c.errors;
      EXPECT_EQ(s.Rx.RxSymbols.empty(), c.reset);
      EXPECT_EQ(s.Rx.RxSynced, synced && !c.reset);
    }
  }
}

TEST(FrameDetector, ResetReceiverKeepsWhatCarriesOverIntoTheNextFrame) {
  Station s;
  s.Rx.RxRunLength = 33;
  s.Rx.RxErrorCount = 5;
  s.Rx.RxSampleCount = 9999;
  s.Rx.RxSynced = s.Rx.RxFrameEnded = true;
  s.Rx.RxSymbols = "01";
  s.Rx.FrameSymbols = "ABC";
  s.Rx.RxLastBit = 1;
  s.Rx.RxPhaseError = 0.25;
  s.Detector.ResetReceiver();
  EXPECT_EQ(s.Rx.RxRunLength, 0);
  EXPECT_EQ(s.Rx.RxErrorCount, 0);
  EXPECT_EQ(s.Rx.RxSampleCount, 0);
  EXPECT_FALSE(s.Rx.RxSynced);
  EXPECT_FALSE(s.Rx.RxFrameEnded);
  EXPECT_EQ(s.Rx.RxSymbols, "");
  EXPECT_EQ(s.Rx.FrameSymbols, "");
  EXPECT_EQ(s.Rx.RxLastBit, 1);
  EXPECT_EQ(s.Rx.RxPhaseError, 0.25);
}

TEST(FrameDetector, FrameArrivingDuringADecodeIsKept) {
  // Frame A ends; its decode takes it and then pumps messages (beeps, the
  // answer delay) while frame B arrives, synchronises and even ends. B's
  // decode runs nested, and A's decode finishing afterwards leaves the
  // receiver alone.
  const std::string a = carrier_channel::FrameText("AAAA"), b = carrier_channel::FrameText("BBBB");
  Station s;
  ASSERT_TRUE(s.Receive(a, 9).DecodeDue);
  const TTakenFrame first = s.Detector.TakeFrame();
  EXPECT_EQ(Payload(first.FrameSymbols), "AAAA");
  EXPECT_EQ(first.RxTimeStamp, 4637177000);
  EXPECT_FALSE(s.Rx.RxSynced);
  EXPECT_FALSE(s.Rx.RxFrameEnded);
  EXPECT_EQ(s.Rx.RxSymbols, "");

  // During A's decode.
  const TDetectorResult during = s.Receive(b, 9);
  EXPECT_TRUE(during.Synced);
  ASSERT_TRUE(during.DecodeDue);
  EXPECT_EQ(Payload(s.Detector.TakeFrame().FrameSymbols), "BBBB");

  // A frame that has only synchronised when a decode ends goes on too.
  s.Receive(a, 9);
  s.Detector.TakeFrame();
  s.Receive(b.substr(0, 80), 9);
  EXPECT_TRUE(s.Rx.RxSynced);
  ASSERT_TRUE(s.Receive(b.substr(80), 9).DecodeDue);
  EXPECT_EQ(Payload(s.Detector.TakeFrame().FrameSymbols), "BBBB");
}

}  // namespace
