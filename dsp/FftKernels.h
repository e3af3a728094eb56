#pragma once

// The two building blocks of the split-radix kernels that FftTransform
// composes: one pass of a size from 32 up, and a batch of independent small
// kernels (sizes 2 to 16). Both evaluate many butterflies at once in the
// double-precision lanes of the widest vector unit the CPU has (chosen once,
// on first use); each lane performs exactly the operations of the scalar
// butterfly in the same order, with no fused multiply-add, so the results do
// not depend on the CPU.

#include <cstdint>
#include <vector>

#include "dsp/FftTransform.h"

// The powers w^k of one pass as its products take them, widened once at
// start-up: (c, c) and (-s, s) for each k.
struct FftPassTwiddle {
  std::vector<double> CosPairs;
  std::vector<double> SinPairs;

  void Append(TComplexSingle w) {
    CosPairs.insert(CosPairs.end(), {w.Re, w.Re});
    SinPairs.insert(SinPairs.end(), {-static_cast<double>(w.Im), w.Im});
  }
};

struct FftKernelOps {
  // The passes of size 4q on Data + Offsets[i] for i = 0 .. Count-1: the
  // forward pass before the three smaller kernels, or the inverse pass
  // after them. Twiddle holds w^k for k = 0 .. q-1, entry 0 being unused
  // (k = 0 multiplies by nothing). Each butterfly reads singles, computes in
  // double and rounds the four results to single.
  void (*Pass)(TComplexSingle* Data, int q, const FftPassTwiddle& Twiddle, bool Inverse,
               const std::uint16_t* Offsets, int Count);

  // The kernels of size N (2, 4, 8 or 16) at Data + Offsets[i] for
  // i = 0 .. Count-1, each computed wholly in double with one rounding per
  // output.
  void (*SmallKernels)(TComplexSingle* Data, int N, bool Inverse, const std::uint16_t* Offsets,
                       int Count);
};

// Every version this CPU can run, the widest first; they give bitwise the
// same results (the tests compare them).
std::vector<FftKernelOps> FftUsableKernelOps();

// The version the transform uses: the first of FftUsableKernelOps.
const FftKernelOps& FftSelectKernelOps();
