#include "settings/compress/LzhCoder.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace {

constexpr int WindowSize = 4096;  // bytes
constexpr int LongestMatch = 60;  // bytes; also the lookahead
constexpr int Threshold = 2;      // matches this short go out as literals
constexpr int SymbolCount = 256 - Threshold + LongestMatch;  // 314
constexpr int TreeSize = SymbolCount * 2 - 1;                // 627 nodes
constexpr int Root = TreeSize - 1;                           // 626
constexpr uint16_t FrequencyLimit = 0x8000;
constexpr int Nil = WindowSize;                      // "no node" in the dictionary trees
constexpr int StartPos = WindowSize - LongestMatch;  // 4036: first input byte's place

// The fixed code of the upper six bits u of a match position: 1 code of 3
// bits, 3 of 4, 8 of 5, 12 of 6, 24 of 7 and 16 of 8, given out canonically
// in increasing u. PositionCode holds the codes right-aligned.
struct TPositionCode {
  std::array<uint8_t, 64> Length{};
  std::array<uint8_t, 64> Code{};
  std::array<uint8_t, 256> DecodeU{};    // u whose code begins an 8-bit value
  std::array<uint8_t, 256> DecodeLen{};  // that code's length
};

constexpr TPositionCode MakePositionCode() {
  TPositionCode t;
  constexpr int counts[9] = {0, 0, 0, 1, 3, 8, 12, 24, 16};  // codes per length
  int u = 0;
  int code = 0;
  for (int len = 3; len <= 8; ++len) {
    for (int k = 0; k < counts[len]; ++k, ++u, ++code) {
      t.Length[u] = static_cast<uint8_t>(len);
      t.Code[u] = static_cast<uint8_t>(code);
      const int first = code << (8 - len);
      for (int v = first; v < first + (1 << (8 - len)); ++v) {
        t.DecodeU[v] = static_cast<uint8_t>(u);
        t.DecodeLen[v] = static_cast<uint8_t>(len);
      }
    }
    code <<= 1;
  }
  return t;
}

constexpr TPositionCode PositionCode = MakePositionCode();

// The first index in [from, end) at which a and b differ, or end. Matches
// in repetitive text run the whole lookahead, so eight bytes are compared
// at a time where the byte order lets the lowest differing bit tell which.
int FirstDifference(const uint8_t* a, const uint8_t* b, int from, int end) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; from + 8 <= end; from += 8) {
      uint64_t x;
      uint64_t y;
      std::memcpy(&x, a + from, 8);
      std::memcpy(&y, b + from, 8);
      if (x != y) return from + std::countr_zero(x ^ y) / 8;
    }
  }
  while (from < end && a[from] == b[from]) ++from;
  return from;
}

// The adaptive Huffman tree that encoder and decoder evolve in step. Nodes
// stay ordered by frequency (the sibling property); son of an inner node is
// its 0-child (its 1-child follows it), son of a leaf is TreeSize + symbol.
class TLzhHuffman {
 public:
  TLzhHuffman() { LzhStartHuff(); }

  void LzhUpdate(int c) {
    if (Freq[Root] == FrequencyLimit) LzhReconstruct();
    c = Prnt[c + TreeSize];
    do {
      const uint16_t k = ++Freq[c];
      if (k > Freq[c + 1]) {
        int l = c + 1;
        while (k > Freq[l + 1]) ++l;
        Freq[c] = Freq[l];
        Freq[l] = k;
        const int i = Son[c];
        Prnt[i] = static_cast<uint16_t>(l);
        if (i < TreeSize) Prnt[i + 1] = static_cast<uint16_t>(l);
        const int j = Son[l];
        Son[l] = static_cast<uint16_t>(i);
        Prnt[j] = static_cast<uint16_t>(c);
        if (j < TreeSize) Prnt[j + 1] = static_cast<uint16_t>(c);
        Son[c] = static_cast<uint16_t>(j);
        c = l;
      }
      c = Prnt[c];
    } while (c != 0);
  }

  std::array<uint16_t, TreeSize + 1> Freq{};  // the last entry is a sentinel
  std::array<uint16_t, TreeSize> Son{};
  std::array<uint16_t, TreeSize + SymbolCount> Prnt{};

 private:
  void LzhStartHuff() {
    for (int c = 0; c < SymbolCount; ++c) {
      Freq[c] = 1;
      Son[c] = static_cast<uint16_t>(c + TreeSize);
      Prnt[c + TreeSize] = static_cast<uint16_t>(c);
    }
    for (int i = 0, j = SymbolCount; j <= Root; i += 2, ++j) {
      Freq[j] = static_cast<uint16_t>(Freq[i] + Freq[i + 1]);
      Son[j] = static_cast<uint16_t>(i);
      Prnt[i] = Prnt[i + 1] = static_cast<uint16_t>(j);
    }
    Freq[TreeSize] = 0xFFFF;
    Prnt[Root] = 0;
  }

  // Halves every leaf's frequency (rounding up) and builds the tree anew.
  void LzhReconstruct() {
    int j = 0;
    for (int i = 0; i < TreeSize; ++i) {
      if (Son[i] >= TreeSize) {
        Freq[j] = static_cast<uint16_t>((Freq[i] + 1) / 2);
        Son[j] = Son[i];
        ++j;
      }
    }
    for (int i = 0, n = SymbolCount; n < TreeSize; i += 2, ++n) {
      const auto f = static_cast<uint16_t>(Freq[i] + Freq[i + 1]);
      Freq[n] = f;
      int k = n - 1;
      while (f < Freq[k]) --k;
      ++k;
      for (int m = n; m > k; --m) {
        Freq[m] = Freq[m - 1];
        Son[m] = Son[m - 1];
      }
      Freq[k] = f;
      Son[k] = static_cast<uint16_t>(i);
    }
    for (int i = 0; i < TreeSize; ++i) {
      const int k = Son[i];
      if (k >= TreeSize)
        Prnt[k] = static_cast<uint16_t>(i);
      else
        Prnt[k] = Prnt[k + 1] = static_cast<uint16_t>(i);
    }
  }
};

class TLzhEncoder {
 public:
  explicit TLzhEncoder(TCoderEngine& engine) : E(engine) { LzhInitTree(); }

  void Run();

 private:
  void LzhInitTree() {
    for (int i = WindowSize + 1; i <= 2 * WindowSize; ++i) Right[i] = Nil;
    for (int i = 0; i < WindowSize; ++i) Parent[i] = Nil;
  }

  static bool IsRootOrNil(int q) { return q >= Nil; }

  void LzhRecomputeSame(int k, int q, int p) {
    if (IsRootOrNil(q)) {
      Same[p] = 1;
      return;
    }
    Same[p] = static_cast<uint8_t>(FirstDifference(&Text[q], &Text[p], k, LongestMatch));
  }

  // c moves up from under b to under a.
  void LzhAdjustSame(int a, int b, int c) {
    if (Same[b] == Same[c])
      LzhRecomputeSame(Same[b], a, c);
    else if (Same[b] < Same[c])
      Same[c] = Same[b];
  }

  void ReplaceChild(int parent, int old, int node) {
    if (Right[parent] == old)
      Right[parent] = static_cast<uint16_t>(node);
    else
      Left[parent] = static_cast<uint16_t>(node);
  }

  void LzhInsertNode(int r);
  void LzhDeleteNode(int p);
  void LzhPutCode(int l, uint16_t c);
  void LzhEncodeChar(int c);
  void LzhEncodePosition(int p);

  TCoderEngine& E;
  TLzhHuffman Huff;
  std::array<uint8_t, WindowSize + LongestMatch - 1> Text{};
  // Dictionary trees: positions 0..4095, Nil, and the roots 4097..8192.
  std::array<uint16_t, 2 * WindowSize + 1> Left{};
  std::array<uint16_t, 2 * WindowSize + 1> Right{};
  std::array<uint16_t, WindowSize + 1> Parent{};
  std::array<uint8_t, WindowSize + 1> Same{};  // bytes shared with the parent
  int MatchPosition = 0;                       // distance - 1 of the match found
  int MatchLength = 0;                         // bytes
  uint16_t PutBuf = 0;
  int PutLen = 0;  // bits waiting in PutBuf
};

void TLzhEncoder::LzhInsertNode(int r) {
  const uint8_t* key = &Text[r];
  Right[r] = Left[r] = Nil;
  const int x = key[1] ^ key[2];
  const int h = x ^ (x >> 4);
  int p = WindowSize + 1 + key[0] + 256 * (h & 15);
  int cmp = 1;
  int i = 1;
  MatchLength = 0;
  for (;;) {
    const int child = cmp >= 0 ? Right[p] : Left[p];
    if (child == Nil) {
      if (cmp >= 0)
        Right[p] = static_cast<uint16_t>(r);
      else
        Left[p] = static_cast<uint16_t>(r);
      Parent[r] = static_cast<uint16_t>(p);
      Same[r] = static_cast<uint8_t>(i);
      return;
    }
    p = child;
    const int m = Same[p];
    if (m < i) {
      i = m;
      cmp = key[i] - Text[p + i];
    } else if (m == i && i < LongestMatch) {
      // Most strings met differ at once: only the longer ones go word by word.
      if (key[i] == Text[p + i]) i = FirstDifference(key, &Text[p], i + 1, LongestMatch);
      cmp = i < LongestMatch ? key[i] - Text[p + i] : 0;
    }
    if (i > Threshold) {
      const int position = ((r - p) & (WindowSize - 1)) - 1;
      if (i > MatchLength) {
        MatchPosition = position;
        MatchLength = i;
        if (i >= LongestMatch) break;
      } else if (i == MatchLength && position < MatchPosition) {
        MatchPosition = position;
      }
    }
  }
  // A string equal over the whole lookahead: the newer one takes its place.
  Same[r] = Same[p];
  Parent[r] = Parent[p];
  Left[r] = Left[p];
  Right[r] = Right[p];
  Parent[Left[p]] = static_cast<uint16_t>(r);
  Parent[Right[p]] = static_cast<uint16_t>(r);
  ReplaceChild(Parent[p], p, r);
  Parent[p] = Nil;
}

void TLzhEncoder::LzhDeleteNode(int p) {
  if (Parent[p] == Nil) return;
  int q;
  if (Right[p] == Nil) {
    q = Left[p];
    if (q != Nil) LzhAdjustSame(Parent[p], p, q);
  } else if (Left[p] == Nil) {
    q = Right[p];
    LzhAdjustSame(Parent[p], p, q);
  } else {
    q = Left[p];
    if (Right[q] != Nil) {
      do q = Right[q];
      while (Right[q] != Nil);
      if (Left[q] != Nil) LzhAdjustSame(Parent[q], q, Left[q]);
      LzhRecomputeSame(1, q, Left[p]);
      Right[Parent[q]] = Left[q];
      Parent[Left[q]] = Parent[q];
      Left[q] = Left[p];
      Parent[Left[p]] = static_cast<uint16_t>(q);
    }
    LzhRecomputeSame(1, Parent[p], q);
    LzhRecomputeSame(1, q, Right[p]);
    Right[q] = Right[p];
    Parent[Right[p]] = static_cast<uint16_t>(q);
  }
  Parent[q] = Parent[p];
  ReplaceChild(Parent[p], p, q);
  Parent[p] = Nil;
}

// l bits of c, left-aligned in 16 bits.
void TLzhEncoder::LzhPutCode(int l, uint16_t c) {
  PutBuf = static_cast<uint16_t>(PutBuf | (c >> PutLen));
  PutLen += l;
  if (PutLen >= 8) {
    E.CoderWriteByte(static_cast<uint8_t>(PutBuf >> 8));
    PutLen -= 8;
    if (PutLen >= 8) {
      E.CoderWriteByte(static_cast<uint8_t>(PutBuf));
      PutLen -= 8;
      PutBuf = static_cast<uint16_t>(c << (l - PutLen));
    } else {
      PutBuf = static_cast<uint16_t>(PutBuf << 8);
    }
  }
}

void TLzhEncoder::LzhEncodeChar(int c) {
  // The path from the leaf up to the root, as bits from the root down; a
  // tree of 0x8000 total weight is far less than 32 levels deep.
  uint32_t code = 0;
  int j = 0;
  int k = Huff.Prnt[c + TreeSize];
  do {
    code = (code >> 1) | ((k & 1) ? 0x80000000u : 0u);
    ++j;
    k = Huff.Prnt[k];
  } while (k != Root);
  if (j <= 16) {
    LzhPutCode(j, static_cast<uint16_t>(code >> 16));
  } else {
    LzhPutCode(16, static_cast<uint16_t>(code >> 16));
    LzhPutCode(j - 16, static_cast<uint16_t>(code));
  }
  Huff.LzhUpdate(c);
}

void TLzhEncoder::LzhEncodePosition(int p) {
  const int u = p >> 6;
  LzhPutCode(PositionCode.Length[u],
             static_cast<uint16_t>(PositionCode.Code[u] << (16 - PositionCode.Length[u])));
  LzhPutCode(6, static_cast<uint16_t>((p & 63) << 10));
}

void TLzhEncoder::Run() {
  int s = 0;
  int r = StartPos;
  for (int i = 0; i < StartPos; ++i) Text[i] = ' ';
  int len = E.CoderReadUntilEnd(&Text[r], LongestMatch);
  if (len == 0) return;
  for (int i = 1; i <= LongestMatch; ++i) LzhInsertNode(r - i);
  LzhInsertNode(r);
  do {
    if (MatchLength > len) MatchLength = len;
    if (MatchLength <= Threshold) {
      MatchLength = 1;
      LzhEncodeChar(Text[r]);
    } else {
      LzhEncodeChar(MatchLength + 255 - Threshold);
      LzhEncodePosition(MatchPosition);
    }
    const int last = MatchLength;
    // The bytes that follow are read as one block, which ends where the
    // input ended for a read byte by byte.
    std::array<uint8_t, LongestMatch> next;
    const int got = E.CoderReadUntilEnd(next.data(), last);
    int i = 0;
    for (; i < got; ++i) {
      const uint8_t c = next[i];
      LzhDeleteNode(s);
      Text[s] = c;
      if (s < LongestMatch - 1) Text[s + WindowSize] = c;
      s = (s + 1) & (WindowSize - 1);
      r = (r + 1) & (WindowSize - 1);
      LzhInsertNode(r);
    }
    for (; i < last; ++i) {
      LzhDeleteNode(s);
      s = (s + 1) & (WindowSize - 1);
      r = (r + 1) & (WindowSize - 1);
      if (--len > 0) LzhInsertNode(r);
    }
  } while (len > 0);
  if (PutLen > 0) E.CoderWriteByte(static_cast<uint8_t>(PutBuf >> 8));
}

class TLzhDecoder {
 public:
  explicit TLzhDecoder(TCoderEngine& engine) : E(engine) {}

  void Run(int32_t count);

 private:
  void Refill() {
    if (GetLen <= 8) {
      uint8_t b = 0;
      if (!EndSeen) {
        b = E.CoderReadByte();
        if (E.CoderEndOfInput) {
          EndSeen = true;
          b = 0;
        }
      }
      GetBuf = static_cast<uint16_t>(GetBuf | (b << (8 - GetLen)));
      GetLen += 8;
    }
  }

  int LzhGetBits(int n) {
    Refill();
    const int v = GetBuf >> (16 - n);
    GetBuf = static_cast<uint16_t>(GetBuf << n);
    GetLen -= n;
    ConsumedBits += n;
    return v;
  }
  int LzhGetBit() { return LzhGetBits(1); }
  int LzhGetByte() { return LzhGetBits(8); }

  int LzhDecodeChar() {
    int c = Huff.Son[Root];
    while (c < TreeSize) c = Huff.Son[c + LzhGetBit()];
    c -= TreeSize;
    Huff.LzhUpdate(c);
    return c;
  }

  int LzhDecodePosition() {
    int i = LzhGetByte();
    const int u = PositionCode.DecodeU[i];
    const int extra = PositionCode.DecodeLen[i] - 2;
    i = (i << extra) | LzhGetBits(extra);
    return (u << 6) | (i & 63);
  }

  // Bits past the real end were read as zeros; once they are used, the
  // stream described more than it holds.
  void CheckOverrun() const {
    if (EndSeen && ConsumedBits > 8 * E.BytesRead) throw ECoderInputOverrun();
  }

  TCoderEngine& E;
  TLzhHuffman Huff;
  std::array<uint8_t, WindowSize> Text{};
  uint16_t GetBuf = 0;
  int GetLen = 0;  // bits waiting in GetBuf
  bool EndSeen = false;
  int64_t ConsumedBits = 0;
};

void TLzhDecoder::Run(int32_t count) {
  for (int i = 0; i < StartPos; ++i) Text[i] = ' ';
  int r = StartPos;
  int32_t written = 0;
  while (written < count) {
    const int c = LzhDecodeChar();
    if (c < 256) {
      E.CoderWriteByte(static_cast<uint8_t>(c));
      Text[r] = static_cast<uint8_t>(c);
      r = (r + 1) & (WindowSize - 1);
      ++written;
    } else {
      const int source = (r - LzhDecodePosition() - 1) & (WindowSize - 1);
      const int length = c - 255 + Threshold;
      for (int k = 0; k < length; ++k) {
        const uint8_t b = Text[(source + k) & (WindowSize - 1)];
        E.CoderWriteByte(b);
        Text[r] = b;
        r = (r + 1) & (WindowSize - 1);
      }
      written += length;
    }
    CheckOverrun();
  }
}

}  // namespace

void LzhEncode(TCoderEngine& engine) {
  auto encoder = std::make_unique<TLzhEncoder>(engine);
  encoder->Run();
}

void LzhDecode(TCoderEngine& engine, int32_t count) {
  if (count <= 0) return;
  auto decoder = std::make_unique<TLzhDecoder>(engine);
  decoder->Run(count);
}
