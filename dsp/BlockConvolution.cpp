#include "dsp/BlockConvolution.h"

#include <cstdint>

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
  for (std::size_t j = 0; j < Count; ++j) {
    Linear[n - 1 + j] = In[j];
    Ring.Put(In[j]);
  }
}
