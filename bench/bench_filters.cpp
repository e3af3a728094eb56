// One second of received audio (48000 samples) through the 40-tap receive
// band filter and through the Hilbert transformer, one sample per call as the
// demodulator's per-sample path runs them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/TFIRFilter.h"
#include "dsp/THilbert.h"

namespace {

constexpr std::size_t kSecond = 48000;

std::vector<double> Input() {
  std::vector<double> x(kSecond);
  for (std::size_t n = 0; n < kSecond; ++n)
    x[n] = 8000 * std::sin(0.2356 * n) + static_cast<double>(n % 17);
  return x;
}

void FirFilter40Taps(benchmark::State& state) {
  const auto x = Input();
  TFIRFilter f(FirBandPass, 1575.0 / 48000, 2025.0 / 48000, 80, 40);
  for (auto _ : state) {
    double sum = 0;
    for (double v : x) sum += f.Filter(v);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSecond));
}

void Hilbert(benchmark::State& state) {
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
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSecond));
}

}  // namespace

BENCHMARK(FirFilter40Taps)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hilbert)->Unit(benchmark::kMicrosecond);
