#include "dsp/FftKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Vectorised butterflies. A vector holds W doubles: W/2 complex values
// interleaved as in memory (Re, Im, Re, Im, ...), so singles convert to and
// from it with one instruction. In a pass the complex values of a vector are
// W/2 consecutive butterflies k; in a batch of small kernels they are the
// same element of W/2 different kernels. Either way each lane sees the
// scalar butterfly's operations:
//
//   t w    = (tr c - ti s, tr s + ti c)  =  t (c, c) + swap(t) (-s, s)
//   b w^-1 = (br c + bi s, bi c - br s)  =  b (c, c) - swap(b) (-s, s)
//   i d    = (-di, dr)                   =  swap(d) with the Re sign flipped
//
// Negation and the exchange of operands in a product or a sum are exact, so
// this is bitwise the scalar form. Fused multiply-add would not be: the
// library is built with -ffp-contract=off.
//
// The helpers are always inlined into the per-CPU entry points at the end,
// which gives them that CPU's instructions; no vector value crosses a call,
// so the vector-ABI notes GCC gives for them do not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The operations that depend on the vector width: exchanging Re and Im in
// every complex lane, taking the first complex lane of one vector and the
// rest of another, widening singles, and transposing a square block of
// complex values (vector b, lane r to vector r, lane b).
template <int W>
struct Lanes;

template <>
struct Lanes<2> {
  using D = double __attribute__((vector_size(16)));
  using F = float __attribute__((vector_size(8)));
  using I = std::int64_t __attribute__((vector_size(16)));
  static constexpr I SignRe = {INT64_MIN, 0};
  static constexpr I SignIm = {0, INT64_MIN};
  [[gnu::always_inline]] static inline D Swap(D v) { return __builtin_shufflevector(v, v, 1, 0); }
  [[gnu::always_inline]] static inline D FirstOf(D a, D) { return a; }
  [[gnu::always_inline]] static inline D Widen(F f) { return __builtin_convertvector(f, D); }
  [[gnu::always_inline]] static inline void Transpose(D*) {}
};

#if defined(__x86_64__)
// GCC 12 widens four or eight singles in two halves and a merge; the
// instruction does it in one. Its Widen are not always_inline (a function
// for a wider ISA cannot be forced into the generic helpers), but they are
// inlined once the helpers sit in the entry points for that ISA. Clang
// widens in one instruction by itself (and rejects the call across ISAs).
template <>
struct Lanes<4> {
  using D = double __attribute__((vector_size(32)));
  using F = float __attribute__((vector_size(16)));
  using I = std::int64_t __attribute__((vector_size(32)));
  static constexpr I SignRe = {INT64_MIN, 0, INT64_MIN, 0};
  static constexpr I SignIm = {0, INT64_MIN, 0, INT64_MIN};
  [[gnu::always_inline]] static inline D Swap(D v) {
    return __builtin_shufflevector(v, v, 1, 0, 3, 2);
  }
  [[gnu::always_inline]] static inline D FirstOf(D a, D b) {
    return __builtin_shufflevector(a, b, 0, 1, 6, 7);
  }
#if defined(__clang__)
  [[gnu::always_inline]] static inline D Widen(F f) { return __builtin_convertvector(f, D); }
#else
  [[gnu::target("avx")]] static inline D Widen(F f) {
    return reinterpret_cast<D>(_mm256_cvtps_pd(reinterpret_cast<__m128>(f)));
  }
#endif
  [[gnu::always_inline]] static inline void Transpose(D* v) {
    const D a = v[0], b = v[1];
    v[0] = __builtin_shufflevector(a, b, 0, 1, 4, 5);
    v[1] = __builtin_shufflevector(a, b, 2, 3, 6, 7);
  }
};

template <>
struct Lanes<8> {
  using D = double __attribute__((vector_size(64)));
  using F = float __attribute__((vector_size(32)));
  using I = std::int64_t __attribute__((vector_size(64)));
  static constexpr I SignRe = {INT64_MIN, 0, INT64_MIN, 0, INT64_MIN, 0, INT64_MIN, 0};
  static constexpr I SignIm = {0, INT64_MIN, 0, INT64_MIN, 0, INT64_MIN, 0, INT64_MIN};
  [[gnu::always_inline]] static inline D Swap(D v) {
    return __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
  }
  [[gnu::always_inline]] static inline D FirstOf(D a, D b) {
    return __builtin_shufflevector(a, b, 0, 1, 10, 11, 12, 13, 14, 15);
  }
#if defined(__clang__)
  [[gnu::always_inline]] static inline D Widen(F f) { return __builtin_convertvector(f, D); }
#else
  [[gnu::target("avx512f")]] static inline D Widen(F f) {
    return reinterpret_cast<D>(_mm512_maskz_cvtps_pd(0xff, reinterpret_cast<__m256>(f)));
  }
#endif
  [[gnu::always_inline]] static inline void Transpose(D* v) {
    const D t0 = __builtin_shufflevector(v[0], v[1], 0, 1, 8, 9, 4, 5, 12, 13);
    const D t1 = __builtin_shufflevector(v[0], v[1], 2, 3, 10, 11, 6, 7, 14, 15);
    const D t2 = __builtin_shufflevector(v[2], v[3], 0, 1, 8, 9, 4, 5, 12, 13);
    const D t3 = __builtin_shufflevector(v[2], v[3], 2, 3, 10, 11, 6, 7, 14, 15);
    v[0] = __builtin_shufflevector(t0, t2, 0, 1, 2, 3, 8, 9, 10, 11);
    v[1] = __builtin_shufflevector(t1, t3, 0, 1, 2, 3, 8, 9, 10, 11);
    v[2] = __builtin_shufflevector(t0, t2, 4, 5, 6, 7, 12, 13, 14, 15);
    v[3] = __builtin_shufflevector(t1, t3, 4, 5, 6, 7, 12, 13, 14, 15);
  }
};
#endif

#define ORME_INLINE [[gnu::always_inline]] static inline

constexpr float Sqrt1_2 = 0.70710677f;  // sqrt(1/2)
constexpr float CosPi8 = 0.9238795f;    // cos(pi/8)
constexpr float SinPi8 = 0.38268343f;   // sin(pi/8)

// The butterflies, the small kernels and the pass on vectors of the width
// T; all static and always inlined.
template <class T>
struct Kernels {
  using D = typename T::D;
  using F = typename T::F;
  using I = typename T::I;
  static constexpr int Complex = sizeof(D) / sizeof(double) / 2;  // per vector

  ORME_INLINE D Load(const TComplexSingle* p) {
    F f;
    std::memcpy(&f, p, sizeof f);
    return T::Widen(f);
  }

  ORME_INLINE void Store(TComplexSingle* p, D v) {
    const F f = __builtin_convertvector(v, F);
    std::memcpy(p, &f, sizeof f);
  }

  ORME_INLINE D Swap(D v) { return T::Swap(v); }
  ORME_INLINE D Flip(D v, I sign) { return reinterpret_cast<D>(reinterpret_cast<I>(v) ^ sign); }

  ORME_INLINE D Splat(double x) {
    D v;
    for (int i = 0; i < 2 * Complex; ++i) v[i] = x;
    return v;
  }

  // A twiddle (c, s) as the pair of factors the products take: (c, c) and
  // (-s, s) in every complex lane.
  struct Twiddle {
    D C;
    D Sp;
  };

  ORME_INLINE Twiddle Constant(float c, float s) { return {Splat(c), Flip(Splat(s), T::SignRe)}; }

  // The twiddles of butterflies k, k+1, ..., one per complex lane.
  ORME_INLINE Twiddle LoadTwiddle(const FftPassTwiddle& w, int k) {
    Twiddle t;
    std::memcpy(&t.C, w.CosPairs.data() + 2 * k, sizeof t.C);
    std::memcpy(&t.Sp, w.SinPairs.data() + 2 * k, sizeof t.Sp);
    return t;
  }

  ORME_INLINE D Mul(D t, Twiddle w) { return t * w.C + Swap(t) * w.Sp; }
  ORME_INLINE D MulConj(D b, Twiddle w) { return b * w.C - Swap(b) * w.Sp; }

  // The twiddle-free part of a forward butterfly on u, v, p, r: u + p,
  // v + r, d1 + i d2 and d1 - i d2 with d1 = u - p and d2 = v - r.
  ORME_INLINE void ForwardSums(D& x0, D& x1, D& x2, D& x3) {
    const D u = x0, v = x1, p = x2, r = x3;
    x0 = u + p;
    x1 = v + r;
    const D d1 = u - p, d2 = v - r;
    const D id2 = Flip(Swap(d2), T::SignRe);
    x2 = d1 + id2;
    x3 = d1 - id2;
  }

  // The twiddle-free part of an inverse butterfly, with x2 = P and x3 = Q
  // already turned: a0 -+ (P + Q) and a1 +- U, U = -i (P - Q).
  ORME_INLINE void InverseSums(D& x0, D& x1, D& x2, D& x3) {
    const D s = x2 + x3, d = x2 - x3;
    const D u = Flip(Swap(d), T::SignIm);
    const D a0 = x0, a1 = x1;
    x2 = a0 - s;
    x0 = a0 + s;
    x3 = a1 - u;
    x1 = a1 + u;
  }

  ORME_INLINE void Butterfly2(D& x0, D& x1) {
    const D a = x0, b = x1;
    x0 = a + b;
    x1 = a - b;
  }

  // The twiddles of a butterfly: x2 times w^k and x3 times w^-k in the
  // forward direction, the other way round in the inverse. When first is
  // set, the first complex lane (k = 0) keeps its unmultiplied values.
  template <bool Inverse>
  ORME_INLINE void Turn(D& x2, D& x3, Twiddle w, bool first) {
    D p = Inverse ? MulConj(x2, w) : Mul(x2, w);
    D r = Inverse ? Mul(x3, w) : MulConj(x3, w);
    if (first) {
      p = T::FirstOf(x2, p);
      r = T::FirstOf(x3, r);
    }
    x2 = p;
    x3 = r;
  }

  // Forward butterfly k >= 1 of a size-4M kernel held in x (M = 2 or 4),
  // and the inverse one; the k = 0 butterflies are the bare sums.
  template <int M>
  ORME_INLINE void ForwardButterfly(D* x, int k, Twiddle w) {
    ForwardSums(x[k], x[k + M], x[k + 2 * M], x[k + 3 * M]);
    Turn<false>(x[k + 2 * M], x[k + 3 * M], w, false);
  }

  template <int M>
  ORME_INLINE void InverseButterfly(D* x, int k, Twiddle w) {
    Turn<true>(x[k + 2 * M], x[k + 3 * M], w, false);
    InverseSums(x[k], x[k + M], x[k + 2 * M], x[k + 3 * M]);
  }

  // Small kernels on values in double, written out for each size.
  ORME_INLINE void Forward4(D* x) {
    ForwardSums(x[0], x[1], x[2], x[3]);
    Butterfly2(x[0], x[1]);
  }

  ORME_INLINE void Inverse4(D* x) {
    Butterfly2(x[0], x[1]);
    InverseSums(x[0], x[1], x[2], x[3]);
  }

  ORME_INLINE void Forward8(D* x) {
    ForwardSums(x[0], x[2], x[4], x[6]);
    ForwardButterfly<2>(x, 1, Constant(Sqrt1_2, Sqrt1_2));
    Butterfly2(x[4], x[5]);
    Butterfly2(x[6], x[7]);
    Forward4(x);
  }

  ORME_INLINE void Inverse8(D* x) {
    Inverse4(x);
    Butterfly2(x[4], x[5]);
    Butterfly2(x[6], x[7]);
    InverseSums(x[0], x[2], x[4], x[6]);
    InverseButterfly<2>(x, 1, Constant(Sqrt1_2, Sqrt1_2));
  }

  ORME_INLINE void Forward16(D* x) {
    ForwardSums(x[0], x[4], x[8], x[12]);
    ForwardButterfly<4>(x, 1, Constant(CosPi8, SinPi8));
    ForwardButterfly<4>(x, 2, Constant(Sqrt1_2, Sqrt1_2));
    ForwardButterfly<4>(x, 3, Constant(SinPi8, CosPi8));
    Forward4(x + 8);
    Forward4(x + 12);
    Forward8(x);
  }

  ORME_INLINE void Inverse16(D* x) {
    Inverse8(x);
    Inverse4(x + 8);
    Inverse4(x + 12);
    InverseSums(x[0], x[4], x[8], x[12]);
    InverseButterfly<4>(x, 1, Constant(CosPi8, SinPi8));
    InverseButterfly<4>(x, 2, Constant(Sqrt1_2, Sqrt1_2));
    InverseButterfly<4>(x, 3, Constant(SinPi8, CosPi8));
  }

  template <int N, bool Inverse>
  ORME_INLINE void SmallOnValues(D* x) {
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

  // Element j of kernel b goes to complex lane b of x[j]: each kernel loads
  // in whole vectors, transposed in registers by blocks of Complex x Complex
  // (N is a multiple of Complex).
  template <int N>
  ORME_INLINE void LoadKernels(TComplexSingle* const* p, D* x) {
#pragma GCC unroll 16
    for (int m = 0; m < N; m += Complex) {
#pragma GCC unroll 4
      for (int b = 0; b < Complex; ++b) x[m + b] = Load(p[b] + m);
      T::Transpose(x + m);
    }
  }

  template <int N>
  ORME_INLINE void StoreKernels(TComplexSingle* const* p, D* x) {
#pragma GCC unroll 16
    for (int m = 0; m < N; m += Complex) {
      T::Transpose(x + m);
#pragma GCC unroll 4
      for (int b = 0; b < Complex; ++b) Store(p[b] + m, x[m + b]);
    }
  }

  // Complex-lane-many kernels at a time; a short last batch repeats its last
  // kernel in the spare lanes, which then store the same values twice.
  template <int N, bool Inverse>
  ORME_INLINE void Small(TComplexSingle* a, const std::uint16_t* offsets, int count) {
    for (int i = 0; i < count; i += Complex) {
      TComplexSingle* p[Complex];
#pragma GCC unroll 4
      for (int b = 0; b < Complex; ++b) p[b] = a + offsets[std::min(i + b, count - 1)];
      D x[N];
      LoadKernels<N>(p, x);
      SmallOnValues<N, Inverse>(x);
      StoreKernels<N>(p, x);
    }
  }

  // The butterflies k = 0 .. q-1 of a pass, Complex-many at a time (q is a
  // multiple of that from size 32 on).
  template <bool Inverse>
  ORME_INLINE void Pass(TComplexSingle* a, int q, const FftPassTwiddle& w) {
    for (int k = 0; k < q; k += Complex) {
      D x0 = Load(a + k), x1 = Load(a + k + q), x2 = Load(a + k + 2 * q), x3 = Load(a + k + 3 * q);
      if constexpr (!Inverse) ForwardSums(x0, x1, x2, x3);
      Turn<Inverse>(x2, x3, LoadTwiddle(w, k), k == 0);
      if constexpr (Inverse) InverseSums(x0, x1, x2, x3);
      Store(a + k, x0);
      Store(a + k + q, x1);
      Store(a + k + 2 * q, x2);
      Store(a + k + 3 * q, x3);
    }
  }

  ORME_INLINE void AnyPass(TComplexSingle* a, int q, const FftPassTwiddle& w, bool inverse,
                           const std::uint16_t* offsets, int count) {
    for (int i = 0; i < count; ++i) {
      inverse ? Pass<true>(a + offsets[i], q, w) : Pass<false>(a + offsets[i], q, w);
    }
  }

  ORME_INLINE void AnySmall(TComplexSingle* a, int n, bool inverse, const std::uint16_t* offsets,
                            int count) {
    switch (n * 2 + (inverse ? 1 : 0)) {
      // Two elements fill no more than one complex lane per kernel.
      case 4:
        return Kernels<Lanes<2>>::Small<2, false>(a, offsets, count);
      case 5:
        return Kernels<Lanes<2>>::Small<2, true>(a, offsets, count);
      case 8:
        return Small<4, false>(a, offsets, count);
      case 9:
        return Small<4, true>(a, offsets, count);
      case 16:
        return Small<8, false>(a, offsets, count);
      case 17:
        return Small<8, true>(a, offsets, count);
      case 32:
        return Small<16, false>(a, offsets, count);
      case 33:
        return Small<16, true>(a, offsets, count);
    }
  }
};

#undef ORME_INLINE

// The entry points per CPU: one complex value per vector with SSE2, two
// with AVX2, four with AVX-512.
using Baseline = Kernels<Lanes<2>>;

void PassBaseline(TComplexSingle* a, int q, const FftPassTwiddle& w, bool inverse,
                  const std::uint16_t* offsets, int count) {
  Baseline::AnyPass(a, q, w, inverse, offsets, count);
}
void SmallBaseline(TComplexSingle* a, int n, bool inverse, const std::uint16_t* offsets,
                   int count) {
  Baseline::AnySmall(a, n, inverse, offsets, count);
}

#if defined(__x86_64__)
using Avx2 = Kernels<Lanes<4>>;
using Avx512 = Kernels<Lanes<8>>;

[[gnu::target("avx2")]] void PassAvx2(TComplexSingle* a, int q, const FftPassTwiddle& w,
                                      bool inverse, const std::uint16_t* offsets, int count) {
  Avx2::AnyPass(a, q, w, inverse, offsets, count);
}
[[gnu::target("avx2")]] void SmallAvx2(TComplexSingle* a, int n, bool inverse,
                                       const std::uint16_t* offsets, int count) {
  Avx2::AnySmall(a, n, inverse, offsets, count);
}
[[gnu::target("avx512f")]] void PassAvx512(TComplexSingle* a, int q, const FftPassTwiddle& w,
                                           bool inverse, const std::uint16_t* offsets, int count) {
  Avx512::AnyPass(a, q, w, inverse, offsets, count);
}
[[gnu::target("avx512f")]] void SmallAvx512(TComplexSingle* a, int n, bool inverse,
                                            const std::uint16_t* offsets, int count) {
  Avx512::AnySmall(a, n, inverse, offsets, count);
}
#endif

}  // namespace

std::vector<FftKernelOps> FftUsableKernelOps() {
  std::vector<FftKernelOps> ops;
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) ops.push_back({PassAvx512, SmallAvx512});
  if (__builtin_cpu_supports("avx2")) ops.push_back({PassAvx2, SmallAvx2});
#endif
  ops.push_back({PassBaseline, SmallBaseline});
  return ops;
}

const FftKernelOps& FftSelectKernelOps() {
  static const FftKernelOps ops = FftUsableKernelOps().front();
  return ops;
}
