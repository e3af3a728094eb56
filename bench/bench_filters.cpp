// One second of received audio (48000 samples) through the 40-tap receive
// band filter and through the Hilbert transformer, per sample and in blocks of
// one input buffer (2048 samples).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/TFIRFilter.h"
#include "dsp/THilbert.h"

namespace {

constexpr std::size_t kSecond = 48000;
constexpr std::size_t kBuffer = 2048;

std::vector<double> Input() {
  std::vector<double> x(kSecond);
  for (std::size_t n = 0; n < kSecond; ++n) x[n] = 8000 * std::sin(0.2356 * n) + static_cast<double>(n % 17);
  return x;
}

void FirPerSample(benchmark::State& state) {
  const auto x = Input();
  TFIRFilter f(FirBandPass, 1575.0 / 48000, 2025.0 / 48000, 80, 40);
  for (auto _ : state) {
    double sum = 0;
    for (double v : x) sum += f.Filter(v);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSecond);
}

void FirBlock(benchmark::State& state) {
  const auto x = Input();
  std::vector<double> y(kSecond);
  TFIRFilter f(FirBandPass, 1575.0 / 48000, 2025.0 / 48000, 80, 40);
  for (auto _ : state) {
    for (std::size_t at = 0; at < kSecond; at += kBuffer)
      f.FilterBlock(x.data() + at, y.data() + at, std::min(kBuffer, kSecond - at));
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations() * kSecond);
}

void HilbertPerSample(benchmark::State& state) {
  const auto x = Input();
  THilbert h;
  for (auto _ : state) {
    double sum = 0;
    for (double v : x) {
      double i, q;
      h.Process(v, i, q);
      sum += i + q;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSecond);
}

void HilbertBlock(benchmark::State& state) {
  const auto x = Input();
  std::vector<double> i(kSecond), q(kSecond);
  THilbert h;
  for (auto _ : state) {
    for (std::size_t at = 0; at < kSecond; at += kBuffer) {
      const std::size_t n = std::min(kBuffer, kSecond - at);
      h.ProcessBlock(x.data() + at, i.data() + at, q.data() + at, n);
    }
    benchmark::DoNotOptimize(q.data());
  }
  state.SetItemsProcessed(state.iterations() * kSecond);
}

}  // namespace

BENCHMARK(FirPerSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(HilbertPerSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(HilbertBlock)->Unit(benchmark::kMicrosecond);
