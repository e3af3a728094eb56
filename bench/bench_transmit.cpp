// One output block of the transmit synthesis: 2048 samples synthesized from
// the keying stream (with the Morse filter for Morse), two 4096-point
// transforms and the division by the window. The time is that of one block:
// divided by the 42.7 ms the block plays for, it is the fraction of real
// time the transmitter takes; "x_real_time" gives the inverse.

#include <benchmark/benchmark.h>

#include "coding/ReceiveChain.h"
#include "coding/TransmitSynthesis.h"
#include "dsp/FillBlackmanWindow.h"
#include "tests/coding/CarrierChannel.h"

namespace {

using namespace carrier_channel;

// Argument: protocol code (0, 1, 64 = ProtocolMorse, 255 = ProtocolTestTone).
void OutputBlock(benchmark::State& state) {
  FillBlackmanWindow(4096);
  const auto protocol = static_cast<std::uint8_t>(state.range(0));
  TxSettings settings = TxSettingsFor(protocol == ProtocolTestTone ? ProtocolV20 : protocol);
  settings.Protocol = protocol;
  ByteArray stream;
  if (protocol == ProtocolMorse) {
    for (int i = 0; i < 200; ++i) {
      stream.insert(stream.end(), 2500 * (1 + 2 * (i % 2)), 1);
      stream.insert(stream.end(), 2500, 0);
    }
  } else if (protocol != ProtocolTestTone) {
    stream = KeyingStream(FrameText(RandomHex(2000, 5)), protocol);
  }
  ReceiveChain chain(settings.CarrierHz);
  TransmitSynthesis tx;
  tx.Open(stream, settings, &chain.MorseFilter);
  for (auto _ : state) {
    if (tx.NextBuffer() != TxNext::Block) {
      state.PauseTiming();
      tx.Close();
      tx.Open(stream, settings, &chain.MorseFilter);
      state.ResumeTiming();
      tx.NextBuffer();
    }
    benchmark::DoNotOptimize(tx.TxOut.data());
  }
  const double seconds = static_cast<double>(state.iterations() * TxBlockSamples) / 48000;
  state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(OutputBlock)
    ->ArgName("protocol")
    ->Arg(0)
    ->Arg(1)
    ->Arg(64)
    ->Arg(255)
    ->Unit(benchmark::kMicrosecond);
