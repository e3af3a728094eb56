#include "dsp/FftTransform.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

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
// The sizes are fixed compositions resolved at compile time: sizes up to 16
// are straight-line code, and every larger size is its pass followed (or, for
// the inverse, preceded) by the three smaller kernels. Data and tables are
// single precision; each butterfly and each small kernel computes in double
// and rounds to single only when it stores, so that nothing is rounded twice
// inside one of them. Double rather than 80-bit extended: the SSE units have
// no extended type, and double already holds every product of two singles
// exactly.

namespace {

// 2, 4, ..., 8192: table index i holds size 2 << i.
constexpr int FftSizeCount = 13;

// Constants of the small kernels and of the k = N/8 butterfly, as singles.
constexpr float Sqrt1_2 = 0.70710677f;  // sqrt(1/2)
constexpr float CosPi8 = 0.9238795f;    // cos(pi/8)
constexpr float SinPi8 = 0.38268343f;   // sin(pi/8)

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
using FftKernel = void (*)(TComplexSingle* Data, const TwiddleTables& Twiddle);

struct FftKernelPair {
  FftKernel Forward;
  FftKernel Inverse;
};

struct FftTables {
  std::array<std::vector<std::uint16_t>, FftSizeCount> FftOrderTable;
  TwiddleTables FftTwiddleTable;
  std::array<FftKernelPair, FftSizeCount> FftKernelTable;
};

// A complex value of the intermediate precision.
struct Cd {
  double Re;
  double Im;
};

inline void Store(TComplexSingle& a, double re, double im) {
  a.Re = static_cast<float>(re);
  a.Im = static_cast<float>(im);
}
inline void Store(Cd& a, double re, double im) { a = {re, im}; }

// One forward butterfly on the elements k, k+q, k+2q, k+3q; Unit is the k = 0
// butterfly, whose twiddle is 1 and which multiplies by nothing.
template <bool Unit, class T>
inline void ForwardButterfly(T& u, T& v, T& p, T& r, double c = 1, double s = 0) {
  const double ur = u.Re, ui = u.Im, vr = v.Re, vi = v.Im;
  const double pr = p.Re, pi = p.Im, rr = r.Re, ri = r.Im;
  Store(u, ur + pr, ui + pi);
  Store(v, vr + rr, vi + ri);
  const double d1r = ur - pr, d1i = ui - pi;
  const double d2r = vr - rr, d2i = vi - ri;
  const double tr = d1r - d2i, ti = d1i + d2r;  // d1 + i d2
  const double br = d1r + d2i, bi = d1i - d2r;  // d1 - i d2
  if constexpr (Unit) {
    Store(p, tr, ti);
    Store(r, br, bi);
  } else {
    Store(p, tr * c - ti * s, tr * s + ti * c);  // times w^k
    Store(r, br * c + bi * s, bi * c - br * s);  // times w^-k
  }
}

// One inverse butterfly on the elements k, k+q, k+2q, k+3q (P and Q being
// the last two turned back by w^-k and w^k); Unit is the k = 0 butterfly.
template <bool Unit, class T>
inline void InverseButterfly(T& a0, T& a1, T& a2, T& a3, double c = 1, double s = 0) {
  double pr = a2.Re, pi = a2.Im, qr = a3.Re, qi = a3.Im;
  if constexpr (!Unit) {
    const double xr = pr, xi = pi, yr = qr, yi = qi;
    pr = xr * c + xi * s;  // P = a[k+2q] w^-k
    pi = xi * c - xr * s;
    qr = yr * c - yi * s;  // Q = a[k+3q] w^k
    qi = yr * s + yi * c;
  }
  const double sr = pr + qr, si = pi + qi;
  const double dr = pr - qr, di = pi - qi;
  const double ur = di, ui = -dr;  // U = -i (P - Q)
  const double a0r = a0.Re, a0i = a0.Im, a1r = a1.Re, a1i = a1.Im;
  Store(a2, a0r - sr, a0i - si);
  Store(a0, a0r + sr, a0i + si);
  Store(a3, a1r - ur, a1i - ui);
  Store(a1, a1r + ur, a1i + ui);
}

// Size 2, both directions.
inline void Butterfly2(Cd& a0, Cd& a1) {
  const Cd b0 = a0, b1 = a1;
  a0 = {b0.Re + b1.Re, b0.Im + b1.Im};
  a1 = {b0.Re - b1.Re, b0.Im - b1.Im};
}

// Small kernels on intermediate-precision values, written out for each size.
inline void Forward4(Cd* x) {
  ForwardButterfly<true>(x[0], x[1], x[2], x[3]);
  Butterfly2(x[0], x[1]);
}

inline void Inverse4(Cd* x) {
  Butterfly2(x[0], x[1]);
  InverseButterfly<true>(x[0], x[1], x[2], x[3]);
}

inline void Forward8(Cd* x) {
  ForwardButterfly<true>(x[0], x[2], x[4], x[6]);
  ForwardButterfly<false>(x[1], x[3], x[5], x[7], Sqrt1_2, Sqrt1_2);
  Butterfly2(x[4], x[5]);
  Butterfly2(x[6], x[7]);
  Forward4(x);
}

inline void Inverse8(Cd* x) {
  Inverse4(x);
  Butterfly2(x[4], x[5]);
  Butterfly2(x[6], x[7]);
  InverseButterfly<true>(x[0], x[2], x[4], x[6]);
  InverseButterfly<false>(x[1], x[3], x[5], x[7], Sqrt1_2, Sqrt1_2);
}

inline void Forward16(Cd* x) {
  ForwardButterfly<true>(x[0], x[4], x[8], x[12]);
  ForwardButterfly<false>(x[1], x[5], x[9], x[13], CosPi8, SinPi8);
  ForwardButterfly<false>(x[2], x[6], x[10], x[14], Sqrt1_2, Sqrt1_2);
  ForwardButterfly<false>(x[3], x[7], x[11], x[15], SinPi8, CosPi8);
  Forward4(x + 8);
  Forward4(x + 12);
  Forward8(x);
}

inline void Inverse16(Cd* x) {
  Inverse8(x);
  Inverse4(x + 8);
  Inverse4(x + 12);
  InverseButterfly<true>(x[0], x[4], x[8], x[12]);
  InverseButterfly<false>(x[1], x[5], x[9], x[13], CosPi8, SinPi8);
  InverseButterfly<false>(x[2], x[6], x[10], x[14], Sqrt1_2, Sqrt1_2);
  InverseButterfly<false>(x[3], x[7], x[11], x[15], SinPi8, CosPi8);
}

template <int N, bool Inverse>
inline void SmallKernelOnValues(Cd* x) {
  if constexpr (N == 2) {
    Butterfly2(x[0], x[1]);
  } else if constexpr (N == 4) {
    Inverse ? Inverse4(x) : Forward4(x);
  } else if constexpr (N == 8) {
    Inverse ? Inverse8(x) : Forward8(x);
  } else {
    static_assert(N == 16);
    Inverse ? Inverse16(x) : Forward16(x);
  }
}

// Sizes up to 16: the whole kernel in the intermediate precision, one
// rounding per output.
template <int N, bool Inverse>
inline void SmallKernel(TComplexSingle* __restrict a) {
  Cd x[N];
  for (int i = 0; i < N; ++i) x[i] = {a[i].Re, a[i].Im};
  SmallKernelOnValues<N, Inverse>(x);
  for (int i = 0; i < N; ++i) Store(a[i], x[i].Re, x[i].Im);
}

template <bool Inverse, bool Unit = false>
inline void Butterfly(TComplexSingle& a0, TComplexSingle& a1, TComplexSingle& a2,
                      TComplexSingle& a3, double c = 1, double s = 0) {
  if constexpr (Inverse) {
    InverseButterfly<Unit>(a0, a1, a2, a3, c, s);
  } else {
    ForwardButterfly<Unit>(a0, a1, a2, a3, c, s);
  }
}

// w^k of a pass of size N >= 32 as (cos, sin), from the size's twiddle table
// w (entry k - 1 = w^k). From 1024 on the table stops below N/8: w^(N/8) is
// (sqrt 1/2, sqrt 1/2), and above it w^k = i conj(w^(q-k)), the entry of
// q - k with cosine and sine exchanged.
template <int N>
inline void Twiddle(const TComplexSingle* w, int k, double& c, double& s) {
  constexpr int q = N / 4, m = TwiddleSpan(N);
  if (k == 0) {
    c = 1;
    s = 0;
  } else if (k < m) {
    c = w[k - 1].Re;
    s = w[k - 1].Im;
  } else if (k == m) {
    c = Sqrt1_2;
    s = Sqrt1_2;
  } else {
    c = w[q - k - 1].Im;
    s = w[q - k - 1].Re;
  }
}

// Butterflies k = 0 .. B-1 of a pass with quarter length Q, their twiddles
// given; a plain loop over contiguous values that the compiler can widen.
template <int Q, bool Inverse, int B>
inline void PassBlock(TComplexSingle* __restrict a, const double* __restrict c,
                      const double* __restrict s) {
  for (int j = 0; j < B; ++j) {
    Butterfly<Inverse>(a[j], a[j + Q], a[j + 2 * Q], a[j + 3 * Q], c[j], s[j]);
  }
}

// The butterflies k = 0 .. q-1 of one pass of size N >= 32, in blocks whose
// twiddles are looked up first. The k = 0 butterfly multiplies by nothing:
// its block runs it with w^0 = (1, 0) like the others, and it is then run
// again, without the multiplication, on the saved inputs.
template <int N, bool Inverse>
inline void Pass(TComplexSingle* __restrict a, const TComplexSingle* __restrict w) {
  constexpr int q = N / 4;
  constexpr int block = q < 16 ? q : 16;
  TComplexSingle first[4] = {a[0], a[q], a[2 * q], a[3 * q]};
  for (int k0 = 0; k0 < q; k0 += block) {
    double c[block], s[block];
    for (int j = 0; j < block; ++j) Twiddle<N>(w, k0 + j, c[j], s[j]);
    PassBlock<q, Inverse, block>(a + k0, c, s);
  }
  Butterfly<Inverse, true>(first[0], first[1], first[2], first[3]);
  a[0] = first[0];
  a[q] = first[1];
  a[2 * q] = first[2];
  a[3 * q] = first[3];
}

template <int N>
inline void FftForwardPass(TComplexSingle* a, const TComplexSingle* w) {
  Pass<N, false>(a, w);
}

template <int N>
inline void FftInversePass(TComplexSingle* a, const TComplexSingle* w) {
  Pass<N, true>(a, w);
}

constexpr int Log2(int n) { return n <= 1 ? 0 : 1 + Log2(n / 2); }

template <int N>
void ForwardKernel(TComplexSingle* a, const TwiddleTables& tw) {
  if constexpr (N <= 16) {
    SmallKernel<N, false>(a);
  } else {
    FftForwardPass<N>(a, tw[Log2(N) - 1].data());
    ForwardKernel<N / 4>(a + N / 2, tw);
    ForwardKernel<N / 4>(a + 3 * N / 4, tw);
    ForwardKernel<N / 2>(a, tw);
  }
}

template <int N>
void InverseKernel(TComplexSingle* a, const TwiddleTables& tw) {
  if constexpr (N <= 16) {
    SmallKernel<N, true>(a);
  } else {
    InverseKernel<N / 2>(a, tw);
    InverseKernel<N / 4>(a + N / 2, tw);
    InverseKernel<N / 4>(a + 3 * N / 4, tw);
    FftInversePass<N>(a, tw[Log2(N) - 1].data());
  }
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
    t.FftKernelTable = MakeKernelTable(std::make_index_sequence<FftSizeCount>());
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

void FftScale(TComplexSingle* Data, int N, float Factor) {
  for (int i = 0; i < N; ++i) {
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
    kernels.Forward(Data, t.FftTwiddleTable);
    if (Reorder) FftPermute(Data, N, t.FftOrderTable[i].data(), false, TempBuf);
    return;
  }
  if (Scale) FftScale(Data, N, 1.0f / static_cast<float>(N));
  if (Reorder) FftPermute(Data, N, t.FftOrderTable[i].data(), true, TempBuf);
  kernels.Inverse(Data, t.FftTwiddleTable);
}
