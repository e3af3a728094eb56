// Speed of the Reed-Solomon coder: encoding a block, and decoding a word with
// the most errors it can correct (16) or with too many (17).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

#include "coding/TReedSolomon.h"

namespace {

using Word = std::array<std::uint8_t, RsCodewordBytes>;

// Encodes fixed-seed random data, then damages exactly errors bytes: the shuffle makes the first
// positions distinct, and XOR with 1 to 255 always changes the byte.
Word CorruptedCodeword(int errors) {
  std::mt19937 rng(1);
  std::array<std::uint8_t, RsDataBytes> data;
  for (auto& v : data) v = static_cast<std::uint8_t>(rng());
  Word word;
  // The coder is one shared object, so its buffers are cleared before each encode or decode.
  ReedSolomon.ClearBuffers();
  ReedSolomon.Encode(data.data(), word.data());
  std::array<int, RsCodewordBytes> positions;
  std::iota(positions.begin(), positions.end(), 0);
  std::shuffle(positions.begin(), positions.end(), rng);
  for (int k = 0; k < errors; ++k) word[positions[k]] ^= static_cast<std::uint8_t>(1 + rng() % 255);
  return word;
}

void BM_ReedSolomonEncode(benchmark::State& state) {
  std::array<std::uint8_t, RsDataBytes> data;
  data.fill(0x5A);
  Word word;
  for (auto _ : state) {
    ReedSolomon.ClearBuffers();
    benchmark::DoNotOptimize(ReedSolomon.Encode(data.data(), word.data()));
  }
  // One item per block, so items per second is blocks per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ReedSolomonEncode);

void BM_ReedSolomonDecode(benchmark::State& state) {
  // Built before the loop, so damaging the word is not timed.
  const Word received = CorruptedCodeword(static_cast<int>(state.range(0)));
  Word out;
  for (auto _ : state) {
    ReedSolomon.ClearBuffers();
    benchmark::DoNotOptimize(ReedSolomon.Decode(received.data(), out.data()));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
// 0 gives an undamaged word; 16 and 17 straddle the correction limit.
BENCHMARK(BM_ReedSolomonDecode)->Arg(0)->Arg(16)->Arg(17);

}  // namespace
