#include "dsp/FftTransform.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "dsp/FftKernels.h"

// Split-radix recursion, with q = N/4 and w = exp(+2 pi i / N).
//
// Forward (decimation in frequency): for k = 0 .. q-1, with u, v, p, r the
// elements k, k+q, k+2q, k+3q,
//   a[k] = u + p,  a[k+q] = v + r,
//   a[k+2q] = (d1 + i d2) w^k,  a[k+3q] = (d1 - i d2) w^-k,
// d1 = u - p, d2 = v - r; then the size-N/2 transform of the first half (the
// even frequencies) and size-N/4 transforms of the third quarter (4m + 1)
// and the last quarter (4m - 1). The inverse (decimation in time) runs the
// three smaller inverses first and then undoes the pass.
//
// The sizes are fixed compositions resolved at compile time: every size from
// 32 on is its pass followed (or, for the inverse, preceded) by the three
// smaller kernels, down to kernels of 16 and 8 that are straight-line code.
// The parts of one size are independent of each other, so a kernel runs
// them together, one call per size (the offsets are compile-time tables),
// and the calls vectorise over independent butterflies (FftKernels).
//
// Data and tables are single precision; each butterfly of a pass and each
// small kernel computes in double and rounds to single only when it stores,
// so that nothing is rounded twice inside one of them. Double rather than
// 80-bit extended: the SSE units have no extended type, and double already
// holds every product of two singles exactly.

namespace {

// 2, 4, ..., 8192: table index i holds size 2 << i.
constexpr int FftSizeCount = 13;

// w^(N/8) of the large sizes, as a single.
constexpr float Sqrt1_2 = 0.70710677f;

constexpr int SizeIndex(int n) {
  for (int i = 0; i < FftSizeCount; ++i) {
    if (n == (2 << i)) return i;
  }
  return -1;
}

// The twiddle table of size n holds w^1 .. w^(span - 1): span N/4 up to 512;
// from 1024 on N/8, the second eighth of the circle being read backwards from
// the first.
constexpr int TwiddleSpan(int n) { return n <= 512 ? n / 4 : n / 8; }

using TwiddleTables = std::array<std::vector<TComplexSingle>, FftSizeCount>;

struct FftTables;
using FftKernel = void (*)(TComplexSingle* Data, const FftTables& Tables);

struct FftKernelPair {
  FftKernel Forward;
  FftKernel Inverse;
};

struct FftTables {
  std::array<std::vector<std::uint16_t>, FftSizeCount> FftOrderTable;
  TwiddleTables FftTwiddleTable;
  // w^k for k = 0 .. N/4 - 1 of each pass, unfolded from FftTwiddleTable
  // so that the vectorised pass reads consecutive k from consecutive entries.
  std::array<FftPassTwiddle, FftSizeCount> PassTwiddle;
  std::array<FftKernelPair, FftSizeCount> FftKernelTable;
  FftKernelOps Ops;
};

// w^k of a pass of size n >= 32 as (cos, sin), from the size's twiddle
// table w (entry k - 1 = w^k). From 1024 on the table stops below n/8:
// w^(n/8) is (sqrt 1/2, sqrt 1/2), and above it w^k = i conj(w^(q-k)), the
// entry of q - k with cosine and sine exchanged.
TComplexSingle Twiddle(const std::vector<TComplexSingle>& w, int n, int k) {
  const int q = n / 4, m = TwiddleSpan(n);
  if (k == 0) return {1, 0};
  if (k < m) return w[k - 1];
  if (k == m) return {Sqrt1_2, Sqrt1_2};
  return {w[q - k - 1].Im, w[q - k - 1].Re};
}

std::array<FftPassTwiddle, FftSizeCount> UnfoldTwiddleTables(const TwiddleTables& twiddle) {
  std::array<FftPassTwiddle, FftSizeCount> pass;
  for (int i = SizeIndex(32); i < FftSizeCount; ++i) {
    const int n = 2 << i;
    for (int k = 0; k < n / 4; ++k) pass[i].Append(Twiddle(twiddle[i], n, k));
  }
  return pass;
}

// Where the parts of size Size sit in a kernel of size N: every size from 32
// on is its pass and then splits into N/2 at 0 and N/4 at N/2 and 3N/4, down
// to the small kernels of 16 and 8.
constexpr int PartCount(int n, int size) {
  if (n == size) return 1;
  if (n <= 16 || n < size) return 0;
  return PartCount(n / 2, size) + 2 * PartCount(n / 4, size);
}

template <std::size_t Count>
constexpr void CollectParts(int n, int offset, int size, std::array<std::uint16_t, Count>& out,
                            std::size_t& used) {
  if (n == size) {
    out[used++] = static_cast<std::uint16_t>(offset);
  } else if (n > 16 && n > size) {
    CollectParts(n / 2, offset, size, out, used);
    CollectParts(n / 4, offset + n / 2, size, out, used);
    CollectParts(n / 4, offset + 3 * n / 4, size, out, used);
  }
}

template <int N, int Size>
constexpr std::array<std::uint16_t, PartCount(N, Size)> PartOffsets = [] {
  std::array<std::uint16_t, PartCount(N, Size)> out{};
  std::size_t used = 0;
  CollectParts(N, 0, Size, out, used);
  return out;
}();

// The passes of one size at the given offsets, all in one call.
template <int N, std::size_t Count>
inline void FftForwardPass(TComplexSingle* a, const std::array<std::uint16_t, Count>& at,
                           const FftTables& t) {
  t.Ops.Pass(a, N / 4, t.PassTwiddle[SizeIndex(N)], false, at.data(), static_cast<int>(Count));
}

template <int N, std::size_t Count>
inline void FftInversePass(TComplexSingle* a, const std::array<std::uint16_t, Count>& at,
                           const FftTables& t) {
  t.Ops.Pass(a, N / 4, t.PassTwiddle[SizeIndex(N)], true, at.data(), static_cast<int>(Count));
}

// All parts of one size in a kernel of size N: passes from 32 up, small
// kernels below.
template <int N, int Size, bool Inverse>
inline void Parts(TComplexSingle* a, const FftTables& t) {
  constexpr auto& at = PartOffsets<N, Size>;
  if constexpr (at.empty()) {
    return;
  } else if constexpr (Size < 32) {
    t.Ops.SmallKernels(a, Size, Inverse, at.data(), static_cast<int>(at.size()));
  } else if constexpr (Inverse) {
    FftInversePass<Size>(a, at, t);
  } else {
    FftForwardPass<Size>(a, at, t);
  }
}

// A forward part needs only the passes of the larger parts that contain it,
// an inverse pass only the smaller parts inside it; so the forward kernel
// runs the parts size by size from the largest down and the inverse from the
// smallest up.
template <int N, bool Inverse, int... L>
inline void AllParts(TComplexSingle* a, const FftTables& t, std::integer_sequence<int, L...>) {
  if constexpr (Inverse) {
    (Parts<N, (2 << L), true>(a, t), ...);
  } else {
    (Parts<N, (8192 >> L), false>(a, t), ...);
  }
}

template <int N>
void ForwardKernel(TComplexSingle* a, const FftTables& t) {
  AllParts<N, false>(a, t, std::make_integer_sequence<int, FftSizeCount>());
}

template <int N>
void InverseKernel(TComplexSingle* a, const FftTables& t) {
  AllParts<N, true>(a, t, std::make_integer_sequence<int, FftSizeCount>());
}

// Order_2 = (0, 1); a table of size M comes from the half-size one h = M/2 by
// Order_M[i] = 2 Order_h[i mod h], plus 1 for ceil(M/3) <= i < ceil(M/3) + h.
std::array<std::vector<std::uint16_t>, FftSizeCount> FftBuildOrderTables() {
  std::array<std::vector<std::uint16_t>, FftSizeCount> order;
  order[0] = {0, 1};
  for (int i = 1; i < FftSizeCount; ++i) {
    const int m = 2 << i, h = m / 2, s = (m + 2) / 3;
    const std::vector<std::uint16_t>& half = order[i - 1];
    std::vector<std::uint16_t>& table = order[i];
    table.resize(m);
    for (int j = 0; j < m; ++j) {
      table[j] = static_cast<std::uint16_t>(2 * half[j % h] + (j >= s && j < s + h ? 1 : 0));
    }
  }
  return order;
}

// The angle step 2 pi / N in double; each angle k x step and its cosine and
// sine in extended precision, rounded to single.
TwiddleTables FftBuildTwiddleTables() {
  TwiddleTables twiddle;
  for (int i = SizeIndex(32); i < FftSizeCount; ++i) {
    const int n = 2 << i;
    const double step = 2.0 * std::numbers::pi / n;
    std::vector<TComplexSingle>& table = twiddle[i];
    table.resize(TwiddleSpan(n) - 1);
    for (std::size_t k = 1; k <= table.size(); ++k) {
      const long double angle = static_cast<long double>(k) * step;
      table[k - 1] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    }
  }
  return twiddle;
}

template <std::size_t... I>
constexpr std::array<FftKernelPair, FftSizeCount> MakeKernelTable(std::index_sequence<I...>) {
  return {FftKernelPair{&ForwardKernel<(2 << I)>, &InverseKernel<(2 << I)>}...};
}

const FftTables& Tables() {
  static const FftTables tables = [] {
    FftTables t;
    t.FftOrderTable = FftBuildOrderTables();
    t.FftTwiddleTable = FftBuildTwiddleTables();
    t.PassTwiddle = UnfoldTwiddleTables(t.FftTwiddleTable);
    t.FftKernelTable = MakeKernelTable(std::make_index_sequence<FftSizeCount>());
    t.Ops = FftSelectKernelOps();
    return t;
  }();
  return tables;
}

}  // namespace

void FftInitTables() { Tables(); }

std::span<const std::uint16_t> FftOrderTable(int N) {
  const int i = SizeIndex(N);
  if (i < 0) return {};
  return Tables().FftOrderTable[i];
}

std::span<const TComplexSingle> FftTwiddleTable(int N) {
  const int i = SizeIndex(N);
  if (i < 0) return {};
  return Tables().FftTwiddleTable[i];
}

// Four complex values per step in a vector of eight singles (two SSE
// multiplications on the baseline), each component the same single product.
void FftScale(TComplexSingle* Data, int N, float Factor) {
  using Floats = float __attribute__((vector_size(32)));
  constexpr int step = sizeof(Floats) / sizeof(TComplexSingle);
  int i = 0;
  for (; i + step <= N; i += step) {
    Floats v;
    std::memcpy(&v, Data + i, sizeof v);
    v *= Factor;
    std::memcpy(Data + i, &v, sizeof v);
  }
  for (; i < N; ++i) {
    Data[i].Re *= Factor;
    Data[i].Im *= Factor;
  }
}

void FftPermute(TComplexSingle* Data, int N, const std::uint16_t* Order, bool Inverse,
                TComplexSingle* TempBuf) {
  if (N <= 0) return;
  std::unique_ptr<TComplexSingle[]> own;
  if (TempBuf == nullptr) {
    own = std::make_unique_for_overwrite<TComplexSingle[]>(N);
    TempBuf = own.get();
  }
  TComplexSingle* __restrict data = Data;
  const TComplexSingle* __restrict copy = TempBuf;
  std::memcpy(TempBuf, Data, sizeof(TComplexSingle) * static_cast<std::size_t>(N));
  if (Inverse) {
    for (int f = 0; f < N; ++f) data[Order[f]] = copy[f];
  } else {
    for (int f = 0; f < N; ++f) data[f] = copy[Order[f]];
  }
}

void FftTransform(TComplexSingle* Data, int N, bool Inverse, bool Scale, bool Reorder,
                  TComplexSingle* TempBuf) {
  const int i = SizeIndex(N);
  if (i < 0) return;
  const FftTables& t = Tables();
  const FftKernelPair& kernels = t.FftKernelTable[i];
  if (!Inverse) {
    kernels.Forward(Data, t);
    if (Reorder) FftPermute(Data, N, t.FftOrderTable[i].data(), false, TempBuf);
    return;
  }
  if (Scale) FftScale(Data, N, 1.0f / static_cast<float>(N));
  if (Reorder) FftPermute(Data, N, t.FftOrderTable[i].data(), true, TempBuf);
  kernels.Inverse(Data, t);
}
