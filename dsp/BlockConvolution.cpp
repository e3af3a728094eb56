#include "dsp/BlockConvolution.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

void LoadHistory(const THCicleBuf& Ring, std::size_t Count, std::vector<double>& Linear) {
  const std::size_t n = static_cast<std::size_t>(Ring.Size);
  Linear.resize(n - 1 + Count);
  for (std::size_t m = 0; m + 1 < n; ++m)
    Linear[n - 2 - m] = Ring.Get(-static_cast<std::int32_t>(m));
}

void LinearizeBlock(THCicleBuf& Ring, const double* In, std::size_t Count,
                    std::vector<double>& Linear) {
  const std::size_t n = static_cast<std::size_t>(Ring.Size);
  LoadHistory(Ring, Count, Linear);
  std::copy(In, In + Count, Linear.begin() + static_cast<std::ptrdiff_t>(n - 1));
  PutBlock(Ring, In, Count);
}

void PutBlock(THCicleBuf& Ring, const double* In, std::size_t Count) {
  // The Puts of all but the last Size inputs only move the position on:
  // what they store, the last Size Puts overwrite.
  const std::size_t size = static_cast<std::size_t>(Ring.Size);
  const std::size_t skipped = Count > size ? Count - size : 0;
  Ring.Pos = static_cast<std::int32_t>((static_cast<std::size_t>(Ring.Pos) + skipped) % size);
  for (std::size_t j = skipped; j < Count; ++j) Ring.Put(In[j]);
}

namespace {

// Each output's running sum sits in one lane of a vector of W doubles, and
// kSums vectors run side by side (W x kSums outputs per group): enough
// independent additions to cover the adder's latency at two per cycle. Every
// lane performs the scalar form's additions in the scalar form's order, and
// the library is built without fused multiply-add, so each output is
// ConvolveNewest's bit for bit.
constexpr std::size_t kSums = 8;

// The helpers are always inlined into the per-CPU entry points below, which
// gives them that CPU's instructions; no vector value crosses a call, so the
// vector-ABI notes GCC gives for them do not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// Vectors of 2, 4 and 8 doubles (a vector size that depends on a template
// parameter is not one to either compiler).
template <std::size_t W>
struct Doubles;
template <>
struct Doubles<2> {
  using D = double __attribute__((vector_size(16)));
};
template <>
struct Doubles<4> {
  using D = double __attribute__((vector_size(32)));
};
template <>
struct Doubles<8> {
  using D = double __attribute__((vector_size(64)));
};

template <std::size_t W>
[[gnu::always_inline]] inline void ConvolveGroups(const double* Taps, std::size_t TapCount,
                                                  const double* Newest, double* Out,
                                                  std::size_t Count) {
  using D = typename Doubles<W>::D;
  static_assert(sizeof(D) == W * sizeof(double));
  constexpr std::size_t group = W * kSums;
  std::size_t j = 0;
  for (; j + group <= Count; j += group) {
    D y[kSums] = {};
    for (std::size_t i = 0; i < TapCount; ++i) {
      const double t = Taps[i];
      const double* x = Newest + j - i;  // input i samples older than output j's newest
#pragma GCC unroll 8
      for (std::size_t s = 0; s < kSums; ++s) {
        D v;
        std::memcpy(&v, x + s * W, sizeof v);
        y[s] = y[s] + t * v;
      }
    }
#pragma GCC unroll 8
    for (std::size_t s = 0; s < kSums; ++s) std::memcpy(Out + j + s * W, &y[s], sizeof y[s]);
  }
  for (; j < Count; ++j) Out[j] = ConvolveNewest(Taps, TapCount, Newest + j);
}

void ConvolveBaseline(const double* Taps, std::size_t TapCount, const double* Newest, double* Out,
                      std::size_t Count) {
  ConvolveGroups<2>(Taps, TapCount, Newest, Out, Count);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void ConvolveAvx2(const double* Taps, std::size_t TapCount,
                                          const double* Newest, double* Out, std::size_t Count) {
  ConvolveGroups<4>(Taps, TapCount, Newest, Out, Count);
}
[[gnu::target("avx512f")]] void ConvolveAvx512(const double* Taps, std::size_t TapCount,
                                               const double* Newest, double* Out,
                                               std::size_t Count) {
  ConvolveGroups<8>(Taps, TapCount, Newest, Out, Count);
}
#endif

}  // namespace

std::vector<ConvolveBlockFunction> ConvolveBlockVersions() {
  std::vector<ConvolveBlockFunction> versions;
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) versions.push_back(ConvolveAvx512);
  if (__builtin_cpu_supports("avx2")) versions.push_back(ConvolveAvx2);
#endif
  versions.push_back(ConvolveBaseline);
  return versions;
}

void ConvolveBlock(const double* Taps, std::size_t TapCount, const double* Newest, double* Out,
                   std::size_t Count) {
  static const ConvolveBlockFunction selected = ConvolveBlockVersions().front();
  selected(Taps, TapCount, Newest, Out, Count);
}
