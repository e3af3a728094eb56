#pragma once

// Linear layouts of a ring's history for block processing: a block's inputs
// placed behind the ring's older items in one array, so that the outputs of a
// whole block can be summed with plain indexing (in the same tap order as
// the per-sample filters, hence with the same results). The receiver runs its
// feed-forward filters this way, a whole input buffer at a time, before its
// carrier loop.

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

// The ring as after Ring.Put(In[j]) for j = 0 .. Count-1.
void PutBlock(THCicleBuf& Ring, const double* In, std::size_t Count);

// One output of a convolution summed in tap order from the newest input
// backwards: Taps[0] x Newest[0] + Taps[1] x Newest[-1] + ..., the running
// sum starting at 0, as TFIRFilter::Filter and THilbert::Process sum.
inline double ConvolveNewest(const double* Taps, std::size_t TapCount, const double* Newest) {
  double y = 0;
  for (std::size_t i = 0; i < TapCount; ++i) y = y + Taps[i] * *(Newest - i);
  return y;
}

// Out[j] = ConvolveNewest(Taps, TapCount, Newest + j) for j = 0 .. Count-1,
// bit for bit, but several outputs at a time: each output still sums its
// taps in order from tap 0, in its own running sum, and the sums of
// neighbouring outputs, which do not depend on each other, share the vector
// lanes and the pipeline instead of waiting for one another.
// Runs in the widest vector unit the CPU has (chosen on first use).
void ConvolveBlock(const double* Taps, std::size_t TapCount, const double* Newest, double* Out,
                   std::size_t Count);

// Every version of ConvolveBlock this CPU can run, the widest first (the
// first is the one in use); all give the same results.
using ConvolveBlockFunction = void (*)(const double* Taps, std::size_t TapCount,
                                       const double* Newest, double* Out, std::size_t Count);
std::vector<ConvolveBlockFunction> ConvolveBlockVersions();
