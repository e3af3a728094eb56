#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "coding/FrameReceiver.h"
#include "shared/ModemConst.h"

namespace {

// Feeds runs of equal bits, starting with the bit opposite to RxLastBit so
// that the first run begins with a reversal; a final reversal closes the
// last run.
void FeedRuns(FrameReceiver& rx, std::uint8_t protocol, const std::vector<int>& runs) {
  std::uint8_t bit = rx.RxLastBit ? 0 : 1;
  for (int run : runs) {
    for (int i = 0; i < run; ++i) rx.SliceSymbol(bit, protocol);
    bit ^= 1;
  }
  rx.SliceSymbol(bit, protocol);
}

}  // namespace

TEST(SymbolSlicer, WindowBoundsOfBothAlphabets) {
  const struct {
    std::uint8_t protocol;
    int value;
    char symbol;
  } cases[] = {
      {ProtocolV20, 59, 0},       {ProtocolV20, 60, '0'},  {ProtocolV20, 99, '0'},
      {ProtocolV20, 100, '1'},    {ProtocolV20, 659, 'E'}, {ProtocolV20, 660, 'F'},
      {ProtocolV20, 699, 'F'},    {ProtocolV20, 700, '#'}, {ProtocolV20, 739, '#'},
      {ProtocolV20, 740, 0},      {ProtocolV20, 1099, 0},  {ProtocolV22, 79, '0'},
      {ProtocolV22, 719, '#'},    {ProtocolV21, 74, 0},    {ProtocolV21, 75, '0'},
      {ProtocolV21, 84, '0'},     {ProtocolV21, 85, '1'},  {ProtocolV21, 234, 'F'},
      {ProtocolV21, 235, 0},      {ProtocolV21, 239, 0},   {ProtocolV21, 240, '#'},
      {ProtocolV21, 259, '#'},    {ProtocolV21, 260, 0},   {ProtocolMorse, 79, 0},
      {ProtocolTestTone, 719, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunSymbol(c.value, c.protocol), c.symbol) << int(c.protocol) << " value " << c.value;
  // Every transmitted run, less one sample, falls in its own symbol's window.
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(RunSymbol(80 + 40 * k - 1, ProtocolV20), "0123456789ABCDEF"[k]);
    EXPECT_EQ(RunSymbol(80 + 10 * k - 1, ProtocolV21), "0123456789ABCDEF"[k]);
  }
}

TEST(SymbolSlicer, RunsBecomeSymbolsAndShortRunsErrors) {
  const struct {
    std::uint8_t protocol;
    std::vector<int> runs;
    std::string symbols;
    std::int64_t errors;
  } cases[] = {
      {ProtocolV20, {80, 60, 720}, "0#", 0},   // 60 samples is value 59: no symbol
      {ProtocolV21, {237, 250, 80}, "#0", 0},  // value 236 lies between F and #
      {ProtocolV20, {14, 80}, "0", 1},         // value 13: an error, no symbol
      {ProtocolV20, {16, 80}, "0", 0},         // value 15: no error
      {ProtocolV20, {720, 1100}, "#", 0},      // the closing X is never a symbol
      {ProtocolV21, {250, 1100}, "#", 0},       {ProtocolMorse, {80, 120, 720}, "", 0},
      {ProtocolTestTone, {80, 90, 250}, "", 0},
  };
  for (const auto& c : cases) {
    FrameReceiver rx;
    rx.RxLastBit = 1;
    rx.RxRunLength = 2000;  // the reversal into the first run ends a run of no symbol
    FeedRuns(rx, c.protocol, c.runs);
    EXPECT_EQ(rx.RxSymbols, c.symbols) << int(c.protocol) << " " << c.runs[0];
    EXPECT_EQ(rx.RxErrorCount, c.errors) << int(c.protocol) << " " << c.runs[0];
    std::int64_t samples = 1;
    for (int r : c.runs) samples += r;
    EXPECT_EQ(rx.RxSampleCount, samples);
  }
}

TEST(SymbolSlicer, EverySampleOfARunBeyond5000IsAnError) {
  const struct {
    int run;
    std::int64_t errors;
  } cases[] = {{5001, 0}, {5002, 1}, {5003, 2}, {6000, 999}};
  for (const auto& c : cases) {
    FrameReceiver rx;
    rx.RxLastBit = 1;
    rx.RxRunLength = 2000;
    FeedRuns(rx, ProtocolV20, {c.run});
    EXPECT_EQ(rx.RxErrorCount, c.errors) << c.run;
    EXPECT_EQ(rx.RxRunLength, 0);
  }
}

TEST(SymbolSlicer, FrameSymbolsOnlyWhileSyncedAndNotEnded) {
  const struct {
    bool synced, ended;
    std::string frame;
  } cases[] = {{false, false, ""}, {true, false, "05"}, {true, true, ""}, {false, true, ""}};
  for (const auto& c : cases) {
    FrameReceiver rx;
    rx.RxLastBit = 1;
    rx.RxRunLength = 2000;
    rx.RxSynced = c.synced;
    rx.RxFrameEnded = c.ended;
    FeedRuns(rx, ProtocolV20, {80, 280});
    EXPECT_EQ(rx.RxSymbols, "05");
    EXPECT_EQ(rx.FrameSymbols, c.frame) << c.synced << c.ended;
  }
}
