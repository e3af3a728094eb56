// Speed of the frame builder and the frame decoder: a short text message and
// a message long enough to reach the 1,440,000-sample cut of the keying
// stream (built symbol by symbol, as the transmit path does).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "coding/BuildTxStream.h"
#include "coding/DecodeFrame.h"

namespace {

const std::vector<std::string> Words = {"", "benchmark group key word"};

TTxFrameSettings SenderSettings() {
  TTxFrameSettings s;
  s.GroupText = "Bench Group";
  s.GroupIndex = 1;
  s.GroupWords = Words;
  s.BuiltInKeyWord2 = "benchmark network key word, 32 b";
  s.ProcessMessages = [] {};
  return s;
}

TProtocol Message(std::size_t BodyBytes) {
  TProtocol m;
  m.Protocol = ProtocolV20;
  m.Time = "4637177000";
  m.Header = "T";
  m.Rand1 = "1";
  m.Rand2 = "2";
  m.From = "RK3ABC";
  m.Group = "Bench Group";
  m.For = "Every One";
  m.FileName = "0";
  std::uint32_t x = 7;
  for (std::size_t i = 0; i < BodyBytes; ++i) {  // does not compress
    x = x * 1664525u + 1013904223u;
    m.Body += static_cast<char>(x >> 24);
  }
  m.KeyMode = 1;
  return m;
}

void BM_BuildTxStream(benchmark::State& state) {
  const TProtocol message = Message(static_cast<std::size_t>(state.range(0)));
  const TTxFrameSettings settings = SenderSettings();
  std::size_t samples = 0;
  for (auto _ : state) {
    TProtocol copy = message;
    ByteArray stream;
    BuildTxStream(copy, stream, settings);
    samples = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_BuildTxStream)->Arg(40)->Arg(2600)->Unit(benchmark::kMillisecond);

void BM_DecodeFrame(benchmark::State& state) {
  TProtocol message = Message(static_cast<std::size_t>(state.range(0)));
  const std::string symbols = BuildTxSymbols(message, SenderSettings());
  TRxFrameSettings r;
  r.Protocol = ProtocolV20;
  r.GroupText = "Bench Group";
  r.BuiltInKeyWord2 = "benchmark network key word, 32 b";
  for (auto _ : state) {
    TRxFrame frame = DecodeFrame(symbols, r);
    benchmark::DoNotOptimize(frame.RxBody.data());
  }
}
BENCHMARK(BM_DecodeFrame)->Arg(40)->Arg(2600)->Unit(benchmark::kMicrosecond);

}  // namespace
