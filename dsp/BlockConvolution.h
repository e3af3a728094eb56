#pragma once

// Block form of the per-sample convolutions of TFIRFilter and THilbert: the
// outputs of a whole block are computed with several running sums side by
// side, each summed in the same tap order as the per-sample form, so the
// results are bit-identical while the additions overlap in the pipeline.

#include <cstddef>
#include <vector>

#include "dsp/THCicleBuf.h"

// Lays out the inputs of a block behind the history: afterwards
// Linear[TapCount - 1 + j] is In[j] and the TapCount - 1 entries before it
// are the ring's items, oldest first. The ring then receives every input,
// exactly as if each had been Put.
void LinearizeBlock(THCicleBuf& Ring, const double* In, std::size_t Count, std::vector<double>& Linear);

// Out[j] = sum over i = 0 .. TapCount - 1, in that order, of
// Taps[i] x Linear[TapCount - 1 + j - i].
void ConvolveBlock(const double* Taps, std::size_t TapCount, const std::vector<double>& Linear, double* Out,
                   std::size_t Count);
