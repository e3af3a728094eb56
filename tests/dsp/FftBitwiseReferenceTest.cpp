// Bitwise guard for the fast kernels: every size, both directions, with and
// without the permutation and the scaling, against the plain recursive form
// of the same method kept here. Data are singles; each butterfly of a pass
// reads singles, computes in double and rounds to single when it stores; a
// kernel of size 16 or less runs wholly in double and rounds once per output.
// Any reordering of the arithmetic, contraction to FMA or twiddle slip in a
// vectorised path shows up as a differing bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "dsp/FftTransform.h"

namespace {

using Signal = std::vector<TComplexSingle>;

struct Cd {
  double Re;
  double Im;
};

constexpr float Sqrt1_2 = 0.70710677f;
constexpr float CosPi8 = 0.9238795f;
constexpr float SinPi8 = 0.38268343f;

// w^k = exp(+2 pi i k / n) as the kernels see it: single constants below 32,
// the single-precision table above, with the large sizes' table halved at
// n/8 and read backwards with cosine and sine exchanged.
Cd Twiddle(int n, int k) {
  if (n == 8) return {Sqrt1_2, Sqrt1_2};
  if (n == 16) {
    const Cd w[] = {{CosPi8, SinPi8}, {Sqrt1_2, Sqrt1_2}, {SinPi8, CosPi8}};
    return w[k - 1];
  }
  const int q = n / 4, m = n <= 512 ? q : n / 8;
  if (k == m) return {Sqrt1_2, Sqrt1_2};
  const bool mirrored = k > m;
  const double step = 2.0 * std::numbers::pi / n;
  const long double angle = static_cast<long double>(mirrored ? q - k : k) * step;
  const double c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  return mirrored ? Cd{s, c} : Cd{c, s};
}

// Stores a butterfly result: rounded to single in the data of a pass, kept
// in double inside a small kernel.
template <class T>
void Put(T& out, double re, double im) {
  out.Re = static_cast<decltype(out.Re)>(re);
  out.Im = static_cast<decltype(out.Im)>(im);
}

template <class T>
void Kernel(T* a, int n, bool inverse);

// A kernel of size 16 or less inside a pass of singles runs wholly in double
// and rounds each output once; inside a small kernel it is more of the same
// double computation.
template <class T>
void Part(T* a, int n, bool inverse) {
  if constexpr (std::is_same_v<T, TComplexSingle>) {
    if (n <= 16) {
      Cd x[16];
      for (int i = 0; i < n; ++i) x[i] = {a[i].Re, a[i].Im};
      Kernel(x, n, inverse);
      for (int i = 0; i < n; ++i) Put(a[i], x[i].Re, x[i].Im);
      return;
    }
  }
  Kernel(a, n, inverse);
}

template <class T>
void Forward(T* a, int n) {
  const int q = n / 4;
  for (int k = 0; k < q; ++k) {
    const Cd u = {a[k].Re, a[k].Im}, v = {a[k + q].Re, a[k + q].Im};
    const Cd p = {a[k + 2 * q].Re, a[k + 2 * q].Im}, r = {a[k + 3 * q].Re, a[k + 3 * q].Im};
    Put(a[k], u.Re + p.Re, u.Im + p.Im);
    Put(a[k + q], v.Re + r.Re, v.Im + r.Im);
    const Cd d1 = {u.Re - p.Re, u.Im - p.Im}, d2 = {v.Re - r.Re, v.Im - r.Im};
    const Cd t = {d1.Re - d2.Im, d1.Im + d2.Re};  // d1 + i d2
    const Cd b = {d1.Re + d2.Im, d1.Im - d2.Re};  // d1 - i d2
    if (k == 0) {
      Put(a[2 * q], t.Re, t.Im);
      Put(a[3 * q], b.Re, b.Im);
    } else {
      const Cd w = Twiddle(n, k);
      Put(a[k + 2 * q], t.Re * w.Re - t.Im * w.Im, t.Re * w.Im + t.Im * w.Re);
      Put(a[k + 3 * q], b.Re * w.Re + b.Im * w.Im, b.Im * w.Re - b.Re * w.Im);
    }
  }
  Part(a + 2 * q, q, false);
  Part(a + 3 * q, q, false);
  Part(a, 2 * q, false);
}

template <class T>
void Inverse(T* a, int n) {
  const int q = n / 4;
  Part(a, 2 * q, true);
  Part(a + 2 * q, q, true);
  Part(a + 3 * q, q, true);
  for (int k = 0; k < q; ++k) {
    Cd p = {a[k + 2 * q].Re, a[k + 2 * q].Im}, Q = {a[k + 3 * q].Re, a[k + 3 * q].Im};
    if (k != 0) {
      const Cd w = Twiddle(n, k), x = p, y = Q;
      p = {x.Re * w.Re + x.Im * w.Im, x.Im * w.Re - x.Re * w.Im};  // times w^-k
      Q = {y.Re * w.Re - y.Im * w.Im, y.Re * w.Im + y.Im * w.Re};  // times w^k
    }
    const Cd s = {p.Re + Q.Re, p.Im + Q.Im};
    const Cd u = {p.Im - Q.Im, -(p.Re - Q.Re)};  // -i (P - Q)
    const Cd a0 = {a[k].Re, a[k].Im}, a1 = {a[k + q].Re, a[k + q].Im};
    Put(a[k + 2 * q], a0.Re - s.Re, a0.Im - s.Im);
    Put(a[k], a0.Re + s.Re, a0.Im + s.Im);
    Put(a[k + 3 * q], a1.Re - u.Re, a1.Im - u.Im);
    Put(a[k + q], a1.Re + u.Re, a1.Im + u.Im);
  }
}

template <class T>
void Kernel(T* a, int n, bool inverse) {
  if (n == 1) return;
  if (n == 2) {
    const Cd x = {a[0].Re, a[0].Im}, y = {a[1].Re, a[1].Im};
    Put(a[0], x.Re + y.Re, x.Im + y.Im);
    Put(a[1], x.Re - y.Re, x.Im - y.Im);
    return;
  }
  inverse ? Inverse(a, n) : Forward(a, n);
}

void ReferenceTransform(Signal& data, bool inverse, bool scale, bool reorder) {
  const int n = static_cast<int>(data.size());
  const std::span<const std::uint16_t> order = FftOrderTable(n);
  if (!inverse) {
    Part(data.data(), n, false);
    if (reorder) {
      const Signal scrambled = data;
      for (int f = 0; f < n; ++f) data[f] = scrambled[order[f]];
    }
    return;
  }
  if (scale) {
    for (TComplexSingle& c : data) c = {c.Re * (1.0f / n), c.Im * (1.0f / n)};
  }
  if (reorder) {
    const Signal natural = data;
    for (int f = 0; f < n; ++f) data[order[f]] = natural[f];
  }
  Part(data.data(), n, true);
}

enum class Kind { Uniform, Coarse, Zeros, NegativeZeros };

// Uniform singles; a coarse input of a few values; zeros of both signs; and
// -0 throughout. The last three give exact cancellations and signed zeros,
// whose signs only come out right when the k = 0 butterflies multiply by
// nothing (-0 throughout keeps -0 in every sum the inverse pass adds).
Signal Input(int n, Kind kind, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  const float coarse[] = {-1.0f, -0.0f, 0.0f, 0.5f, 1.0f};
  const float zeros[] = {-0.0f, 0.0f};
  std::uniform_int_distribution<int> pick(0, 9);
  auto value = [&] {
    switch (kind) {
      case Kind::Uniform:
        return uniform(rng);
      case Kind::Coarse:
        return coarse[pick(rng) % 5];
      case Kind::Zeros:
        return zeros[pick(rng) % 2];
      case Kind::NegativeZeros:
        return -0.0f;
    }
    return 0.0f;
  };
  Signal x(n);
  for (TComplexSingle& c : x) {
    c.Re = value();
    c.Im = value();
  }
  return x;
}

TEST(FftTransform, BitwiseEqualToThePlainRecursion) {
  for (int n = 2; n <= 8192; n *= 2) {
    Signal temp(n);
    // Random signed zeros reach a k = 0 butterfly in the pattern that shows
    // a multiplication only now and then (a -0 survives few sums), hence
    // many of those inputs at the sizes where few sums lie between.
    const int zeroSeeds = n <= 128 ? 64 : 4;
    for (auto [kind, seeds] : {std::pair{Kind::Uniform, 1},
                               {Kind::Coarse, 1},
                               {Kind::Zeros, zeroSeeds},
                               {Kind::NegativeZeros, 1}}) {
      for (int seed = 0; seed < seeds; ++seed) {
        const Signal x = Input(n, kind, 77 + n + 10000 * seed);
        for (int mode = 0; mode < 6; ++mode) {
          const bool inverse = mode >= 2, reorder = mode % 2 == 1, scale = mode >= 4;
          Signal want = x, got = x;
          ReferenceTransform(want, inverse, scale, reorder);
          FftTransform(got.data(), n, inverse, scale, reorder, temp.data());
          ASSERT_EQ(std::memcmp(got.data(), want.data(), n * sizeof(TComplexSingle)), 0)
              << "N = " << n << " input " << static_cast<int>(kind)
              << (inverse ? " inverse" : " forward") << (scale ? " scaled" : "")
              << (reorder ? " reordered" : "");
        }
      }
    }
  }
}

}  // namespace
