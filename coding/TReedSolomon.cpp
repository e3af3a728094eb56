#include "coding/TReedSolomon.h"

#include <algorithm>
#include <cstring>

TReedSolomon ReedSolomon;

namespace {

constexpr int FieldBits = 8;

}  // namespace

TReedSolomon::TReedSolomon() {
  ClearBuffers();
  BuildFieldTables();
  BuildGenerator();
}

void TReedSolomon::ClearBuffers() {
  Data.fill(0);
  Parity.fill(0);
  Received.fill(0);
  Output.fill(0);
}

void TReedSolomon::LoadPrimitivePoly(std::uint8_t* Dst, int m) {
  std::copy_n(PrimitivePolyTable[m].begin(), m + 1, Dst);
}

// alpha^0 to alpha^7 are the single bits; alpha^8 is the field polynomial's
// low eight coefficients (0x1D), and every further power is the previous one
// times x, reduced by XORing in alpha^8 whenever x^8 appears.
void TReedSolomon::BuildFieldTables() {
  std::uint8_t poly[FieldBits + 1];
  LoadPrimitivePoly(poly, FieldBits);
  std::uint8_t alpha8 = 0;
  for (int i = 0; i < FieldBits; ++i) {
    AlphaTo[i] = static_cast<std::uint8_t>(1u << i);
    if (poly[i] != 0) alpha8 |= static_cast<std::uint8_t>(1u << i);
  }
  AlphaTo[FieldBits] = alpha8;
  for (int i = FieldBits + 1; i < 255; ++i) {
    const std::uint8_t prev = AlphaTo[i - 1];
    AlphaTo[i] = prev >= 128 ? static_cast<std::uint8_t>((prev << 1) ^ alpha8)
                             : static_cast<std::uint8_t>(prev << 1);
  }
  for (int i = 255; i < 2 * 255; ++i) AlphaTo[i] = AlphaTo[i - 255];
  IndexOf.fill(-1);
  for (int i = 0; i < 255; ++i) IndexOf[AlphaTo[i]] = static_cast<std::int16_t>(i);
}

// g(x) = (x + alpha^1)(x + alpha^2)...(x + alpha^32), kept as logs.
void TReedSolomon::BuildGenerator() {
  Poly g{};
  g[0] = AlphaTo[1];
  g[1] = 1;
  for (int i = 2; i <= RsParityBytes; ++i) {
    g[i] = 1;
    for (int j = i - 1; j > 0; --j) g[j] = g[j - 1] ^ Mul(g[j], AlphaTo[i]);
    g[0] = Mul(g[0], AlphaTo[i]);
  }
  for (int j = 0; j <= RsParityBytes; ++j) GeneratorLog[j] = IndexOf[g[j]];
}

std::uint8_t TReedSolomon::Mul(std::uint8_t a, std::uint8_t b) const {
  if (a == 0 || b == 0) return 0;
  return AlphaTo[IndexOf[a] + IndexOf[b]];
}

std::uint8_t TReedSolomon::Div(std::uint8_t a, std::uint8_t b) const {
  if (a == 0) return 0;
  return AlphaTo[IndexOf[a] - IndexOf[b] + 255];
}

// p(alpha^logX) by Horner's rule.
std::uint8_t TReedSolomon::Eval(const Poly& p, int degree, int logX) const {
  std::uint8_t sum = 0;
  for (int i = degree; i >= 0; --i) {
    sum = sum == 0 ? p[i] : static_cast<std::uint8_t>(AlphaTo[IndexOf[sum] + logX] ^ p[i]);
  }
  return sum;
}

// Systematic encoding by a division register: the parity is the remainder of
// x^32 d(x) divided by g(x).
int TReedSolomon::Encode(const void* Src, void* Dst) {
  std::memcpy(Data.data(), Src, RsDataBytes);
  std::uint8_t* b = Parity.data();
  for (int i = RsDataBytes - 1; i >= 0; --i) {
    const int f = IndexOf[Data[i] ^ b[RsParityBytes - 1]];
    if (f == -1) {
      for (int j = RsParityBytes - 1; j > 0; --j) b[j] = b[j - 1];
      b[0] = 0;
      continue;
    }
    for (int j = RsParityBytes - 1; j > 0; --j) {
      b[j] = GeneratorLog[j] == -1
                 ? b[j - 1]
                 : static_cast<std::uint8_t>(b[j - 1] ^ AlphaTo[GeneratorLog[j] + f]);
    }
    b[0] = AlphaTo[GeneratorLog[0] + f];
  }
  auto* out = static_cast<std::uint8_t*>(Dst);
  std::memcpy(out, b, RsParityBytes);
  std::memcpy(out + RsParityBytes, Data.data(), RsDataBytes);
  return RsDataBytes;
}

// S_i = r(alpha^i) for i = 1 to 32, from the received word in log form:
// byte j adds alpha^(log r_j + i j), its exponent growing by j from one
// syndrome to the next.
void TReedSolomon::ComputeSyndromes(std::uint8_t (&s)[RsParityBytes]) const {
  std::fill(s, s + RsParityBytes, 0);
  for (int j = 0; j < RsCodewordBytes; ++j) {
    if (Received[j] == -1) continue;
    int exponent = Received[j];
    for (int i = 0; i < RsParityBytes; ++i) {
      exponent += j;
      if (exponent >= 255) exponent -= 255;
      s[i] ^= AlphaTo[exponent];
    }
  }
}

// Berlekamp's iteration: the shortest register lambda that generates the
// syndromes. Returns its length L, or a value above 16 as soon as L passes
// the number of errors the code can correct.
int TReedSolomon::FindLocator(const std::uint8_t (&s)[RsParityBytes], Poly& lambda) const {
  Poly prev{};  // lambda before the last change of length
  lambda.fill(0);
  lambda[0] = 1;
  prev[0] = 1;
  int length = 0;
  int shift = 1;  // steps since prev was saved
  std::uint8_t prevDiscrepancy = 1;
  for (int n = 0; n < RsParityBytes; ++n) {
    std::uint8_t d = s[n];
    for (int i = 1; i <= length; ++i) d ^= Mul(lambda[i], s[n - i]);
    if (d == 0) {
      ++shift;
      continue;
    }
    const std::uint8_t scale = Div(d, prevDiscrepancy);
    const Poly saved = lambda;
    for (int i = 0; i + shift <= RsParityBytes; ++i) lambda[i + shift] ^= Mul(scale, prev[i]);
    if (2 * length <= n) {
      length = n + 1 - length;
      if (length > RsMaxErrors) return length;
      prev = saved;
      prevDiscrepancy = d;
      shift = 1;
    } else {
      ++shift;
    }
  }
  return length;
}

// Chien search: lambda(alpha^i) = 0 for i = 1 to 255 marks an error at byte
// 255 - i (byte 0 for i = 255). Term k of lambda is kept as a log that grows
// by k per step. lambda has degree at most L, so at most L roots turn up;
// fewer than L means the errors do not lie on L distinct bytes of the word.
int TReedSolomon::FindErrorPositions(const Poly& lambda, int length,
                                     int (&positions)[RsMaxErrors]) const {
  int term[RsMaxErrors + 1];
  for (int k = 1; k <= length; ++k) term[k] = IndexOf[lambda[k]];
  int found = 0;
  for (int i = 1; i <= 255; ++i) {
    std::uint8_t sum = lambda[0];
    for (int k = 1; k <= length; ++k) {
      if (term[k] == -1) continue;
      term[k] += k;
      if (term[k] >= 255) term[k] -= 255;
      sum ^= AlphaTo[term[k]];
    }
    if (sum == 0) positions[found++] = (255 - i) % 255;
  }
  return found;
}

int TReedSolomon::Decode(const void* Src, void* Dst) {
  const auto* src = static_cast<const std::uint8_t*>(Src);
  auto* dst = static_cast<std::uint8_t*>(Dst);
  for (int j = 0; j < RsCodewordBytes; ++j) Received[j] = IndexOf[src[j]];
  std::memcpy(Output.data(), src, RsCodewordBytes);
  // A codeword, and a word that cannot be corrected, go out as they came in.
  const auto asReceived = [&](int result) {
    std::memmove(dst, src, RsCodewordBytes);
    return result;
  };

  std::uint8_t s[RsParityBytes];
  ComputeSyndromes(s);
  if (std::all_of(s, s + RsParityBytes, [](std::uint8_t v) { return v == 0; }))
    return asReceived(0);

  Poly lambda;
  const int length = FindLocator(s, lambda);
  if (length > RsMaxErrors) return asReceived(-1);

  int positions[RsMaxErrors];
  const int found = FindErrorPositions(lambda, length, positions);
  if (found != length) return asReceived(-1);

  // Forney: with omega = S(x) lambda(x) mod x^32, the error at X = alpha^pos
  // is omega(1/X) / lambda'(1/X); lambda' keeps the odd terms of lambda.
  Poly omega{};
  for (int i = 0; i < RsParityBytes; ++i) {
    for (int k = 0; k <= std::min(i, length); ++k) omega[i] ^= Mul(lambda[k], s[i - k]);
  }
  Poly derivative{};
  for (int i = 1; i <= length; i += 2) derivative[i - 1] = lambda[i];
  for (int k = 0; k < found; ++k) {
    const int logInverse = (255 - positions[k]) % 255;
    const std::uint8_t value =
        Div(Eval(omega, RsParityBytes - 1, logInverse), Eval(derivative, length - 1, logInverse));
    Output[positions[k]] ^= value;
  }
  std::memcpy(dst, Output.data(), RsCodewordBytes);
  return length;
}
