// The colour scale over one waterfall column of levels (the 1024 bins of
// the 0..12000 Hz span, spread over the whole scale), in double as the
// displays use it and in extended precision as it is defined.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/ColorMap.h"

namespace {

std::vector<double> ColumnLevels() {
  std::vector<double> levels(1024);
  std::uint64_t state = 1;
  for (double& v : levels) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    v = static_cast<double>(state >> 11) * 0x1p-53 * 32767;
  }
  return levels;
}

template <void (*Scale)(double, std::uint8_t&, std::uint8_t&, std::uint8_t&)>
void Column(benchmark::State& state) {
  const std::vector<double> levels = ColumnLevels();
  for (auto _ : state) {
    unsigned sum = 0;
    for (const double v : levels) {
      std::uint8_t r, g, b;
      Scale(v, r, g, b);
      sum += r + g + b;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * levels.size()));
}

}  // namespace

BENCHMARK_TEMPLATE(Column, ColorMap)->Name("ColorMap")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Column, ExtendedColorMap)->Name("ExtendedColorMap")->Unit(benchmark::kMicrosecond);
