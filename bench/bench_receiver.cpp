// Receiver throughput: received samples per second through DemodulateSample
// (which slices every bit), sample by sample and per input buffer of 2048
// samples, with the vector display off and on, beside the carrier loop
// alone (TrackBlock on Hilbert outputs computed beforehand), which bounds
// every receiver with these results. The input is a noisy frame of each
// alphabet. Real time is 48000 samples per second; the counter
// "x_real_time" gives the factor. InputBlock times one input buffer, whose
// time divided by the 42.7 ms it covers is the fraction of real time the
// receiver takes.

#include <benchmark/benchmark.h>

#include <vector>

#include "tests/coding/CarrierChannel.h"

namespace {

using namespace carrier_channel;

const std::vector<std::int16_t>& Signal(std::uint8_t protocol) {
  static const auto make = [](std::uint8_t p) {
    ChannelOptions options;
    options.SnrDb = 20;
    return PlayCarrier(KeyingStream(FrameText(RandomHex(400, 5)), p), CarrierHzOf(p), options);
  };
  static const std::vector<std::int16_t> v20 = make(ProtocolV20), v21 = make(ProtocolV21);
  return protocol == ProtocolV21 ? v21 : v20;
}

void Report(benchmark::State& state, std::size_t samples) {
  const double seconds = static_cast<double>(state.iterations() * samples) / 48000;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples));
  state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

// Arguments: protocol code (0 = ProtocolV20, 1 = ProtocolV21), vector display
// on, and whether the samples go in per input buffer (DemodulateBlock) or
// one by one (DemodulateSample).
void Receiver(benchmark::State& state) {
  const auto protocol = static_cast<std::uint8_t>(state.range(0));
  const bool display = state.range(1) != 0;
  const bool perBuffer = state.range(2) != 0;
  const auto& samples = Signal(protocol);
  ReceiveChain chain(CarrierHzOf(protocol));
  FrameReceiver rx;
  VectorBitmap vector;
  for (auto _ : state) {
    if (perBuffer) {
      for (std::size_t at = 0; at < samples.size(); at += 2048)
        rx.DemodulateBlock(samples.data() + at, std::min<std::size_t>(2048, samples.size() - at),
                           protocol, chain, display, vector);
    } else {
      for (std::int16_t s : samples) rx.DemodulateSample(s, protocol, chain, display, vector);
    }
    rx.RxSymbols.clear();
    benchmark::DoNotOptimize(rx.RxPhaseError);
  }
  Report(state, samples.size());
}

// One input buffer of 2048 samples through DemodulateBlock, the buffers of
// the signal in turn. Argument: protocol code.
void InputBlock(benchmark::State& state) {
  const auto protocol = static_cast<std::uint8_t>(state.range(0));
  const auto& samples = Signal(protocol);
  ReceiveChain chain(CarrierHzOf(protocol));
  FrameReceiver rx;
  VectorBitmap vector;
  std::size_t at = 0;
  for (auto _ : state) {
    rx.DemodulateBlock(samples.data() + at, 2048, protocol, chain, false, vector);
    at = at + 2 * 2048 <= samples.size() ? at + 2048 : 0;
    if (at == 0) rx.RxSymbols.clear();
  }
  Report(state, 2048);
}

// The Hilbert transformer's outputs for a signal, as the per-sample
// receiver computes them.
struct HilbertOutputs {
  std::vector<double> InPhase, Quad;
};

HilbertOutputs Hilbert(std::uint8_t protocol) {
  ReceiveChain chain(CarrierHzOf(protocol));
  TFIRFilter& band = protocol == ProtocolV21 ? chain.RxFilterWide : chain.RxFilterNarrow;
  HilbertOutputs h;
  for (std::int16_t s : Signal(protocol)) {
    double i, q;
    chain.RxHilbert.Process(band.Filter(s), i, q);
    h.InPhase.push_back(i);
    h.Quad.push_back(q);
  }
  return h;
}

// Arguments: protocol code and vector display on, as for Receiver.
void CarrierLoopAlone(benchmark::State& state) {
  const auto protocol = static_cast<std::uint8_t>(state.range(0));
  const bool display = state.range(1) != 0;
  const HilbertOutputs h = Hilbert(protocol);
  const std::size_t count = h.InPhase.size();
  ReceiveChain chain(CarrierHzOf(protocol));
  FrameReceiver rx;
  VectorBitmap vector;
  for (auto _ : state) {
    for (std::size_t at = 0; at < count; at += 2048)
      rx.TrackBlock(&h.InPhase[at], &h.Quad[at], std::min<std::size_t>(2048, count - at), protocol,
                    chain, display, vector);
    rx.RxSymbols.clear();
    benchmark::DoNotOptimize(rx.RxPhaseError);
  }
  Report(state, count);
}

}  // namespace

BENCHMARK(Receiver)
    ->ArgNames({"protocol", "vector", "per_buffer"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InputBlock)->ArgName("protocol")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CarrierLoopAlone)
    ->ArgNames({"protocol", "vector"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
