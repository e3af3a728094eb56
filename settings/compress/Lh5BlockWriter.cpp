#include "settings/compress/Lh5BlockWriter.h"

#include <algorithm>

using namespace lh5;

TLh5BlockWriter::TLh5BlockWriter(TCoderEngine& engine) : E(engine), Buf(BufferSize) {}

void TLh5BlockWriter::Lh5PutCode(int n, uint16_t code) {
  while (n >= FreeBits) {
    OutByte = static_cast<uint8_t>(OutByte | (code >> (16 - FreeBits)));
    E.CoderWriteByte(OutByte);
    n -= FreeBits;
    code = static_cast<uint16_t>(code << FreeBits);
    OutByte = 0;
    FreeBits = 8;
  }
  if (n > 0) {
    OutByte = static_cast<uint8_t>(OutByte | (code >> (16 - FreeBits)));
    FreeBits -= n;
  }
}

void TLh5BlockWriter::Lh5Output(unsigned c, unsigned p) {
  ORME_ASSERT(c <= 253 + 256 && p <= 8191 && (c >= 256 || p == 0));
  OutputMask >>= 1;
  if (OutputMask == 0) {
    OutputMask = 0x80;
    if (OutputPos >= BufferLimit) {
      Lh5SendBlock();
      OutputPos = 0;
    }
    GroupFlagPos = OutputPos++;
    Buf[GroupFlagPos] = 0;
  }
  Buf[OutputPos++] = static_cast<uint8_t>(c);
  ++CFreq[c];
  if (c >= 256) {
    Buf[GroupFlagPos] = static_cast<uint8_t>(Buf[GroupFlagPos] | OutputMask);
    Buf[OutputPos++] = static_cast<uint8_t>(p >> 8);
    Buf[OutputPos++] = static_cast<uint8_t>(p);
    ++PFreq[PositionClass(p)];
  }
}

void TLh5BlockWriter::Lh5SendBlock() {
  const int root = Lh5MakeTree(CSymbols, CFreq.data(), CLen.data(), CCode.data());
  const unsigned size = CFreq[root];
  Lh5PutBits(16, size);
  if (root >= CSymbols) {
    Lh5CountTFreq();
    const int r = Lh5MakeTree(TSymbols, TFreq.data(), PtLen.data(), PtCode.data());
    if (r >= TSymbols) {
      Lh5WritePtLen(TSymbols, TCountBits, TSpecial);
    } else {
      Lh5PutBits(TCountBits, 0);
      Lh5PutBits(TCountBits, static_cast<unsigned>(r));
    }
    Lh5WriteCLen();
  } else {
    Lh5PutBits(TCountBits, 0);
    Lh5PutBits(TCountBits, 0);
    Lh5PutBits(CountBits, 0);
    Lh5PutBits(CountBits, static_cast<unsigned>(root));
  }
  const int r = Lh5MakeTree(PSymbols, PFreq.data(), PtLen.data(), PtCode.data());
  if (r >= PSymbols) {
    Lh5WritePtLen(PSymbols, PCountBits, -1);
  } else {
    Lh5PutBits(PCountBits, 0);
    Lh5PutBits(PCountBits, static_cast<unsigned>(r));
  }

  unsigned pos = 0;
  unsigned flags = 0;
  for (unsigned i = 0; i < size; ++i) {
    if (i % 8 == 0)
      flags = Buf[pos++];
    else
      flags <<= 1;
    if (flags & 0x80) {
      Lh5EncodeC(Buf[pos++] + 256u);
      const unsigned p = (static_cast<unsigned>(Buf[pos]) << 8) | Buf[pos + 1];
      pos += 2;
      Lh5EncodeP(p);
    } else {
      Lh5EncodeC(Buf[pos++]);
    }
  }
  std::fill(CFreq.begin(), CFreq.begin() + CSymbols, 0);
  std::fill(PFreq.begin(), PFreq.begin() + PSymbols, 0);
}

void TLh5BlockWriter::Lh5EncodeP(unsigned p) {
  const int c = PositionClass(p);
  Lh5PutCode(PtLen[c], PtCode[c]);
  if (c > 1) Lh5PutBits(c - 1, p & ((1u << (c - 1)) - 1));
}

int TLh5BlockWriter::UsedCLengths() const {
  int n = CSymbols;
  while (n > 0 && CLen[n - 1] == 0) --n;
  return n;
}

// The C lengths of symbols 0..n-1 as T symbols, each with the field that
// follows it (bits, value): a length k is T symbol k + 2; a run of zero
// lengths is one or two T 0s, a T 1 with 4 bits (3 to 18), a T 0 and a T 1
// of 18 (19), or a T 2 with 9 bits (20 and more).
template <class F>
void TLh5BlockWriter::ForEachTSymbol(int n, F&& f) const {
  int i = 0;
  while (i < n) {
    const int k = CLen[i++];
    if (k > 0) {
      f(k + 2, 0, 0u);
      continue;
    }
    int count = 1;
    while (i < n && CLen[i] == 0) {
      ++i;
      ++count;
    }
    if (count <= 2) {
      for (int z = 0; z < count; ++z) f(0, 0, 0u);
    } else if (count <= 18) {
      f(1, 4, static_cast<unsigned>(count - 3));
    } else if (count == 19) {
      f(0, 0, 0u);
      f(1, 4, 15u);
    } else {
      f(2, CountBits, static_cast<unsigned>(count - 20));
    }
  }
}

// The T counts are not cleared between blocks: each block's T code is built
// from the counts of all blocks so far, and the stream depends on it.
void TLh5BlockWriter::Lh5CountTFreq() {
  std::array<bool, TSymbols> used{};
  ForEachTSymbol(UsedCLengths(), [this, &used](int t, int, unsigned) {
    ++TFreq[t];
    used[t] = true;
  });
  // Over many blocks a 16-bit count can come round to 0 just as this block
  // uses its symbol, which would leave the symbol out of the T code and the
  // block undecodable; such a count is kept at 1.
  for (int t = 0; t < TSymbols; ++t)
    if (used[t] && TFreq[t] == 0) TFreq[t] = 1;
}

void TLh5BlockWriter::Lh5WriteCLen() {
  const int n = UsedCLengths();
  Lh5PutBits(CountBits, static_cast<unsigned>(n));
  ForEachTSymbol(n, [this](int t, int bits, unsigned value) {
    Lh5PutCode(PtLen[t], PtCode[t]);
    Lh5PutBits(bits, value);
  });
}

void TLh5BlockWriter::Lh5WritePtLen(int n, int nbit, int special) {
  while (n > 0 && PtLen[n - 1] == 0) --n;
  Lh5PutBits(nbit, static_cast<unsigned>(n));
  int i = 0;
  while (i < n) {
    const int k = PtLen[i++];
    if (k <= 6)
      Lh5PutBits(3, static_cast<unsigned>(k));
    else
      Lh5PutBits(k - 3, (1u << (k - 3)) - 2);
    if (i == special) {
      while (i < 6 && PtLen[i] == 0) ++i;
      Lh5PutBits(2, static_cast<unsigned>(i - 3));
    }
  }
}

void TLh5BlockWriter::Lh5DownHeap(int i) {
  const int e = Heap[i];
  while (2 * i <= HeapSize) {
    int j = 2 * i;
    if (j < HeapSize && TreeFreq[Heap[j]] > TreeFreq[Heap[j + 1]]) ++j;
    if (TreeFreq[e] <= TreeFreq[Heap[j]]) break;
    Heap[i] = Heap[j];
    i = j;
  }
  Heap[i] = static_cast<uint16_t>(e);
}

void TLh5BlockWriter::Lh5CountLen(int node, int depth) {
  if (node < TreeN) {
    ++LenCount[std::min(depth, 16)];
    return;
  }
  Lh5CountLen(Left[node], depth + 1);
  Lh5CountLen(Right[node], depth + 1);
}

void TLh5BlockWriter::Lh5MakeLen(int root) {
  LenCount.fill(0);
  Lh5CountLen(root, 0);
  // Leaves deeper than 16 were counted at 16; move leaves down from shorter
  // lengths until the code is complete again (the sum is 2^16, i.e. 0).
  uint16_t cum = 0;
  for (int k = 16; k > 0; --k) cum = static_cast<uint16_t>(cum + (LenCount[k] << (16 - k)));
  while (cum != 0) {
    --LenCount[16];
    for (int k = 15; k > 0; --k) {
      if (LenCount[k] != 0) {
        --LenCount[k];
        LenCount[k + 1] = static_cast<uint16_t>(LenCount[k + 1] + 2);
        break;
      }
    }
    --cum;
  }
}

void TLh5BlockWriter::Lh5MakeCode(int n, const uint8_t* len, uint16_t* code) {
  std::array<uint16_t, 18> start{};
  for (int k = 1; k <= 16; ++k)
    start[k + 1] = static_cast<uint16_t>(start[k] + (LenCount[k] << (16 - k)));
  for (int s = 0; s < n; ++s) {
    if (len[s] == 0) {
      code[s] = 0;
      continue;
    }
    code[s] = start[len[s]];
    start[len[s]] = static_cast<uint16_t>(start[len[s]] + (1u << (16 - len[s])));
  }
}

int TLh5BlockWriter::Lh5MakeTree(int n, uint16_t* freq, uint8_t* len, uint16_t* code) {
  TreeN = n;
  TreeFreq = freq;
  std::fill(len, len + n, 0);
  HeapSize = 0;
  Heap[1] = 0;
  for (int i = 0; i < n; ++i)
    if (freq[i] != 0) Heap[++HeapSize] = static_cast<uint16_t>(i);
  if (HeapSize < 2) {
    code[Heap[1]] = 0;
    return Heap[1];
  }
  for (int i = HeapSize / 2; i >= 1; --i) Lh5DownHeap(i);

  // The code array holds the order list until the codes replace it.
  Order = code;
  int orderLen = 0;
  int avail = n;
  int k;
  do {
    const int i = Heap[1];
    if (i < n) Order[orderLen++] = static_cast<uint16_t>(i);
    Heap[1] = Heap[HeapSize--];
    Lh5DownHeap(1);
    const int j = Heap[1];
    if (j < n) Order[orderLen++] = static_cast<uint16_t>(j);
    k = avail++;
    freq[k] = static_cast<uint16_t>(freq[i] + freq[j]);
    Heap[1] = static_cast<uint16_t>(k);
    Lh5DownHeap(1);
    Left[k] = static_cast<uint16_t>(i);
    Right[k] = static_cast<uint16_t>(j);
  } while (HeapSize > 1);

  Lh5MakeLen(k);
  int next = 0;
  for (int length = 16; length > 0; --length)
    for (int c = LenCount[length]; c > 0; --c) len[Order[next++]] = static_cast<uint8_t>(length);
  Lh5MakeCode(n, len, code);
  return k;
}
