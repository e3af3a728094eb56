// Speed of the frame cipher: chained CAST-256 encipherment of a buffer, and
// the per-text cost of building a context (key schedule plus E(0)).

#include <benchmark/benchmark.h>

#include <string>

#include "coding/Cast256.h"

namespace {

using BufferRoutine = void (*)(TCast256Context&, void*, std::uint32_t);

void BM_Cast256Buffer(benchmark::State& state, BufferRoutine routine) {
  std::string data(static_cast<std::size_t>(state.range(0)), 'x');
  auto ctx = Cast256Create("benchmark key of thirty-two byte");
  Cast256ResetChain(*ctx);
  for (auto _ : state) {
    routine(*ctx, data.data(), static_cast<std::uint32_t>(data.size()));
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK_CAPTURE(BM_Cast256Buffer, Encrypt, &Cast256EncryptBuffer)->Arg(256)->Arg(1 << 16);
BENCHMARK_CAPTURE(BM_Cast256Buffer, Decrypt, &Cast256DecryptBuffer)->Arg(1 << 16);

void BM_Cast256CreateAndReset(benchmark::State& state) {
  for (auto _ : state) {
    auto ctx = Cast256Create("benchmark key of thirty-two byte");
    Cast256ResetChain(*ctx);
    benchmark::DoNotOptimize(ctx->Chain);
    Cast256Free(std::move(ctx));
  }
}
BENCHMARK(BM_Cast256CreateAndReset);

}  // namespace
