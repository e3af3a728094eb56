#pragma once

// Linear layouts of a ring's history for block processing: a block's inputs
// placed behind the ring's older items in one array, so that the outputs of a
// whole block can be summed with plain indexing (in the same tap order as
// the per-sample filters, hence with the same results). The receiver runs its
// feed-forward filters this way, a few samples ahead of its carrier loop.

#include <cstddef>
#include <vector>

#include "dsp/THCicleBuf.h"

// Sizes Linear for a block of Count inputs and fills its first
// Ring.Size - 1 entries with the ring's items, oldest first; the ring is
// unchanged (the caller fills in the block behind them and Puts it later).
void LoadHistory(const THCicleBuf& Ring, std::size_t Count, std::vector<double>& Linear);

// LoadHistory, then Linear[Ring.Size - 1 + j] = In[j] for the block, each
// input also Put into the ring as the per-sample filter would.
void LinearizeBlock(THCicleBuf& Ring, const double* In, std::size_t Count,
                    std::vector<double>& Linear);

// One output of a convolution summed in tap order from the newest input
// backwards: Taps[0] x Newest[0] + Taps[1] x Newest[-1] + ..., the running
// sum starting at 0, as TFIRFilter::Filter and THilbert::Process sum.
inline double ConvolveNewest(const double* Taps, std::size_t TapCount, const double* Newest) {
  double y = 0;
  for (std::size_t i = 0; i < TapCount; ++i) y = y + Taps[i] * *(Newest - i);
  return y;
}
