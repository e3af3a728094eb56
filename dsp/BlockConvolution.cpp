#include "dsp/BlockConvolution.h"

#include <cstdint>

void LinearizeBlock(THCicleBuf& Ring, const double* In, std::size_t Count, std::vector<double>& Linear) {
  const std::size_t n = static_cast<std::size_t>(Ring.Size);
  Linear.resize(n - 1 + Count);
  for (std::size_t m = 0; m + 1 < n; ++m) Linear[n - 2 - m] = Ring.Get(-static_cast<std::int32_t>(m));
  for (std::size_t j = 0; j < Count; ++j) {
    Linear[n - 1 + j] = In[j];
    Ring.Put(In[j]);
  }
}

namespace {

// Width outputs at once: Width independent running sums hide the latency of
// the additions, and the inner loop over the outputs vectorises.
template <std::size_t Width>
void ConvolveGroup(const double* Taps, std::size_t n, const double* newest, double* Out) {
  double y[Width] = {};
  for (std::size_t i = 0; i < n; ++i) {
    const double t = Taps[i];
    const double* x = newest - i;
#pragma GCC unroll 16
    for (std::size_t k = 0; k < Width; ++k) y[k] = y[k] + t * x[k];
  }
#pragma GCC unroll 16
  for (std::size_t k = 0; k < Width; ++k) Out[k] = y[k];
}

}  // namespace

void ConvolveBlock(const double* Taps, std::size_t TapCount, const std::vector<double>& Linear, double* Out,
                   std::size_t Count) {
  const std::size_t n = TapCount;
  const double* newest = Linear.data() + (n - 1);
  std::size_t j = 0;
  for (; j + 16 <= Count; j += 16) ConvolveGroup<16>(Taps, n, newest + j, Out + j);
  for (; j < Count; ++j) ConvolveGroup<1>(Taps, n, newest + j, Out + j);
}
