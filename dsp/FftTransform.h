#pragma once

// In-place complex fast Fourier transform in single precision for the
// power-of-two sizes 2 to 8192, used by the input spectrum, the waterfall and
// the transmit band limiter on 4096 points.
//
// Split radix: the forward kernel decimates in frequency, the inverse kernel
// in time. The forward kernel leaves its result in a scrambled order of its
// own (not bit reversal) and the inverse kernel takes its input in that same
// order, so a forward and an inverse transform chain without a permutation;
// FftTransform permutes to and from natural order on request.
//
//   forward: X[f] = sum_n x[n] exp(+2 pi i f n / N), unscaled
//   inverse: x[n] = s sum_f X[f] exp(-2 pi i f n / N), s = 1/N or 1
//
// The tables are built once (FftInitTables, run at program start before any
// window); afterwards every routine here is reentrant.

#include <cstdint>
#include <span>

// One complex sample of the transform; arrays are interleaved Re, Im, Re, ...
// (8 bytes per element).
struct TComplexSingle {
  float Re;
  float Im;
};

// Builds the order tables, the twiddle tables and the kernel table. Calling it
// again does nothing; the transform builds them itself on first use when the
// start-up has not.
void FftInitTables();

// Entry f is the position at which the size-N forward kernel leaves
// frequency f, and at which the inverse kernel expects it. Empty for a size
// outside 2, 4, ..., 8192.
std::span<const std::uint16_t> FftOrderTable(int N);

// Entry k - 1 holds (cos, sin)(2 pi k / N) for k = 1 .. N/4 - 1 (N up to 512)
// or k = 1 .. N/8 - 1 (N from 1024). Empty for sizes below 32 and outside the
// supported set.
std::span<const TComplexSingle> FftTwiddleTable(int N);

// Transforms Data (N elements) in place. Inverse selects the direction; Scale
// multiplies an inverse transform by 1/N (ignored when forward); Reorder gives
// natural order on output (forward) or takes it on input (inverse); TempBuf is
// scratch of at least N elements for the permutation, or null to allocate one
// per call. A size outside 2, 4, ..., 8192 leaves Data untouched.
void FftTransform(TComplexSingle* Data, int N, bool Inverse, bool Scale, bool Reorder,
                  TComplexSingle* TempBuf = nullptr);

// The permutation step of FftTransform: copies Data to TempBuf (or to a
// buffer allocated for the call), then gathers Data[f] := copy[Order[f]]
// (forward) or scatters Data[Order[f]] := copy[f] (inverse).
void FftPermute(TComplexSingle* Data, int N, const std::uint16_t* Order, bool Inverse,
                TComplexSingle* TempBuf);

// Multiplies all 2N components of Data by Factor.
void FftScale(TComplexSingle* Data, int N, float Factor);
