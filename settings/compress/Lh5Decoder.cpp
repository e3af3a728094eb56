/*
 * Expands an LH5 stream until count bytes have been written. Lh5Decode builds one TLh5Decoder on
 * the heap and runs it. Run takes one C symbol at a time from Lh5DecodeC, which at each block
 * start reads the symbol count and the T, C and P lengths; Lh5MakeTable turns each set into a
 * lookup table plus a tree for the longer codes. All bits pass through BitBuf; once the input
 * ends, zeros are shifted in, and CheckOverrun after every item throws when more bits were used
 * than were read.
 */
#include "settings/compress/Lh5Decoder.h"

#include "settings/compress/Lh5Format.h"
#include "settings/compress/PackExceptions.h"

#include <algorithm>
#include <array>
#include <memory>

using namespace lh5;

namespace {

class TLh5Decoder {
 public:
  explicit TLh5Decoder(TCoderEngine& engine) : E(engine) {
    // Distances reach before the first byte into the window's far end, so a match near the start
    // copies these spaces.
    Window.fill(' ');
    Lh5FillBits(16);
    ConsumedBits = 0;  // the first 16 bits only loaded the buffer
  }

  void Run(int32_t count);

 private:
  // Drops the n leading bits of BitBuf and shifts n new bits in.
  void Lh5FillBits(int n) {
    ConsumedBits += n;
    uint32_t buf = static_cast<uint32_t>(BitBuf) << n;
    // Each pass drains SubBitBuf into buf and loads the next byte. For example, with BitCount 3
    // and n 5, all three waiting bits go in, a new byte is loaded, and its top 2 bits follow,
    // leaving BitCount at 6.
    while (n > BitCount) {
      n -= BitCount;
      buf |= static_cast<uint32_t>(SubBitBuf) << n;
      SubBitBuf = 0;
      if (!EndSeen) {
        SubBitBuf = E.CoderReadByte();
        if (E.CoderEndOfInput) {
          EndSeen = true;
          SubBitBuf = 0;
        }
      }
      BitCount = 8;
    }
    BitCount -= n;
    buf |= SubBitBuf >> BitCount;
    SubBitBuf = static_cast<uint8_t>(SubBitBuf & ((1u << BitCount) - 1));
    BitBuf = static_cast<uint16_t>(buf);
  }

  unsigned Lh5GetBits(int n) {
    // n may be 0 (class 1 in Lh5DecodeP): the shift yields 0 and no bit is consumed.
    const unsigned v = BitBuf >> (16 - n);
    Lh5FillBits(n);
    return v;
  }

  void Lh5MakeTable(int nchar, const uint8_t* lengths, int tablebits, uint16_t* table);
  void Lh5ReadPtLen(int nn, int nbit, int special);
  void Lh5ReadCLen();
  int Lh5DecodeC();
  unsigned Lh5DecodeP();

  // Follows the tree from node j, one bit of BitBuf per level from mask down.
  int WalkTree(int j, int nchar, unsigned mask) const {
    // j starts at an inner node, which is numbered from nchar upward; mask picks the first bit
    // past the table's index bits.
    do {
      j = (BitBuf & mask) ? Right[j] : Left[j];
      mask >>= 1;
    } while (j >= nchar);
    return j;
  }

  void CheckOverrun() const {
    // Bits read past the end were zeros; once they are used, the stream has described more than it
    // holds.
    if (EndSeen && ConsumedBits > 8 * E.BytesRead) throw ECoderInputOverrun();
  }

  TCoderEngine& E;
  uint16_t BitBuf = 0;    // the next 16 bits of the stream
  uint8_t SubBitBuf = 0;  // up to 8 further bits, right-aligned
  int BitCount = 0;       // bits waiting in SubBitBuf
  bool EndSeen = false;
  int64_t ConsumedBits = 0;
  unsigned BlockSize = 0;  // symbols left in the current block
  std::array<uint8_t, WindowSize> Window;
  std::array<uint16_t, 4096> CTable{};
  std::array<uint8_t, CSymbols> CLen{};
  std::array<uint16_t, 256> PtTable{};
  // Long enough for every length a 5-bit count can announce.
  std::array<uint8_t, (1 << TCountBits)> PtLen{};
  std::array<uint16_t, 2 * CSymbols> Left{};
  std::array<uint16_t, 2 * CSymbols> Right{};
};

// The lookup table of 2^tablebits entries for the code with these lengths;
// codes longer than tablebits continue in the tree below their entry.
void TLh5Decoder::Lh5MakeTable(int nchar, const uint8_t* lengths, int tablebits, uint16_t* table) {
  std::array<unsigned, 17> count{};
  for (int i = 0; i < nchar; ++i) {
    if (lengths[i] > MaxCodeLength) throw ELZHBadDecodeTable();
    ++count[lengths[i]];
  }
  // Only a complete code can be decoded without gaps; the stream's own
  // 16-bit test would let an empty or an overfull set through.
  uint32_t total = 0;
  // Each code of length k covers 2^(16-k) of the 16-bit space. For example, lengths 1, 2 and 2
  // give 0x8000 + 0x4000 + 0x4000 = 0x10000.
  for (int k = 1; k <= 16; ++k) total += count[k] << (16 - k);
  if (total != 0x10000) throw ELZHBadDecodeTable();

  std::array<unsigned, 18> start{};
  std::array<unsigned, 17> weight{};
  for (int k = 1; k <= 16; ++k) {
    weight[k] = 1u << (16 - k);
    // start[k] is the first left-aligned code of length k. A complete code wraps start[17] to 0.
    start[k + 1] = (start[k] + count[k] * weight[k]) & 0xFFFF;
  }
  const int m = 16 - tablebits;
  for (int k = 1; k <= tablebits; ++k) {
    start[k] >>= m;
    weight[k] >>= m;
  }
  const unsigned tableSize = 1u << tablebits;
  // Entries from j on are prefixes of longer codes; 0 marks a slot with no tree node yet.
  const unsigned j = start[tablebits + 1] >> m;
  if (j != 0) std::fill(table + j, table + tableSize, 0);

  // Inner nodes are numbered from nchar, so WalkTree can tell them from symbols.
  int avail = nchar;
  for (int s = 0; s < nchar; ++s) {
    const int k = lengths[s];
    if (k == 0) continue;
    if (k <= tablebits) {
      std::fill(table + start[k], table + start[k] + weight[k], static_cast<uint16_t>(s));
    } else {
      uint16_t* place = &table[start[k] >> m];
      // These are the bits after the table prefix, left-aligned, and they steer the walk down the
      // tree.
      unsigned code = (start[k] << tablebits) & 0xFFFF;
      for (int i = k - tablebits; i > 0; --i) {
        if (*place == 0) {
          Left[avail] = Right[avail] = 0;
          *place = static_cast<uint16_t>(avail++);
        }
        place = (code & 0x8000) ? &Right[*place] : &Left[*place];
        code = (code << 1) & 0xFFFF;
      }
      *place = static_cast<uint16_t>(s);
    }
    // The next symbol of the same length takes the next code, so codes follow symbol order within
    // each length.
    start[k] += weight[k];
  }
}

// T lengths (19, 5, 3) or P lengths (14, 4, none).
void TLh5Decoder::Lh5ReadPtLen(int nn, int nbit, int special) {
  const int n = static_cast<int>(Lh5GetBits(nbit));
  // A count of 0 means a single symbol coded with no bits: every table entry is v and its length
  // is 0.
  if (n == 0) {
    const unsigned v = Lh5GetBits(nbit);
    if (v >= static_cast<unsigned>(nn)) throw ELZHBadDecodeTable();
    std::fill(PtLen.begin(), PtLen.begin() + nn, 0);
    PtTable.fill(static_cast<uint16_t>(v));
    return;
  }
  int i = 0;
  while (i < n) {
    // A length is 3 bits; 7 continues in unary. For example, 111 then 1, 1, 0 gives 9 and uses 6
    // bits, or c - 3.
    int c = BitBuf >> 13;
    if (c == 7) {
      unsigned mask = 1u << 12;
      while (mask & BitBuf) {
        mask >>= 1;
        ++c;
      }
    }
    Lh5FillBits(c < 7 ? 3 : c - 3);
    PtLen[i++] = static_cast<uint8_t>(c);
    // T passes 3 here, so a 2-bit count of zero lengths follows the third length; P passes -1,
    // which never matches.
    if (i == special) {
      int z = static_cast<int>(Lh5GetBits(2));
      while (--z >= 0 && i < static_cast<int>(PtLen.size())) PtLen[i++] = 0;
    }
  }
  if (i < nn) std::fill(PtLen.begin() + i, PtLen.begin() + nn, 0);
  Lh5MakeTable(nn, PtLen.data(), 8, PtTable.data());
}

void TLh5Decoder::Lh5ReadCLen() {
  const int n = static_cast<int>(Lh5GetBits(CountBits));
  if (n == 0) {
    const unsigned v = Lh5GetBits(CountBits);
    if (v >= static_cast<unsigned>(CSymbols)) throw ELZHBadDecodeTable();
    CLen.fill(0);
    CTable.fill(static_cast<uint16_t>(v));
    return;
  }
  if (n > CSymbols) throw ELZHBadDecodeTable();
  int i = 0;
  while (i < n) {
    int t = PtTable[BitBuf >> 8];
    if (t >= TSymbols) t = WalkTree(t, TSymbols, 1u << 7);
    Lh5FillBits(PtLen[t]);
    // T symbol 0 is one zero, 1 is 3 to 18 zeros, and 2 is 20 to 531 zeros; t of 3 or more is
    // length t - 2.
    if (t <= 2) {
      int run = 1;
      if (t == 1)
        run = static_cast<int>(Lh5GetBits(4)) + 3;
      else if (t == 2)
        run = static_cast<int>(Lh5GetBits(CountBits)) + 20;
      if (i + run > CSymbols) throw ELZHBadDecodeTable();
      std::fill(CLen.begin() + i, CLen.begin() + i + run, 0);
      i += run;
    } else {
      CLen[i++] = static_cast<uint8_t>(t - 2);
    }
  }
  std::fill(CLen.begin() + i, CLen.end(), 0);
  Lh5MakeTable(CSymbols, CLen.data(), 12, CTable.data());
}

int TLh5Decoder::Lh5DecodeC() {
  if (BlockSize == 0) {
    BlockSize = Lh5GetBits(16);
    if (BlockSize == 0) BlockSize = 0x10000;  // a 16-bit counter read as 0 runs 65536 times
    // The C lengths are coded with the T code, so T must be read first.
    Lh5ReadPtLen(TSymbols, TCountBits, TSpecial);
    Lh5ReadCLen();
    Lh5ReadPtLen(PSymbols, PCountBits, -1);
  }
  --BlockSize;
  int j = CTable[BitBuf >> 4];
  if (j < CSymbols) {
    Lh5FillBits(CLen[j]);
  } else {
    // After the 12 index bits are dropped, the next code bit is bit 15 of BitBuf.
    Lh5FillBits(12);
    j = WalkTree(j, CSymbols, 1u << 15);
    Lh5FillBits(CLen[j] - 12);
  }
  return j;
}

unsigned TLh5Decoder::Lh5DecodeP() {
  int j = PtTable[BitBuf >> 8];
  if (j < PSymbols) {
    Lh5FillBits(PtLen[j]);
  } else {
    Lh5FillBits(8);
    j = WalkTree(j, PSymbols, 1u << 15);
    Lh5FillBits(PtLen[j] - 8);
  }
  if (j == 0) return 0;
  // Class j has j significant bits, with the leading 1 implied. For example, j 4 and bits 101 give
  // 8 + 5 = 13, a distance of 14.
  return (1u << (j - 1)) + Lh5GetBits(j - 1);
}

void TLh5Decoder::Run(int32_t count) {
  unsigned r = 0;
  int32_t written = 0;
  while (written < count) {
    const int c = Lh5DecodeC();
    if (c <= 255) {
      E.CoderWriteByte(static_cast<uint8_t>(c));
      Window[r] = static_cast<uint8_t>(c);
      r = (r + 1) & (WindowSize - 1);
      ++written;
    } else {
      // Symbol 256 gives length 3.
      const int length = c - (256 - Threshold);
      const unsigned p = Lh5DecodeP();
      const unsigned source = (r - p - 1) & (WindowSize - 1);
      // The copy goes byte by byte, so an overlapping match repeats bytes just written; p 0
      // repeats the last byte.
      for (int k = 0; k < length; ++k) {
        const uint8_t b = Window[(source + k) & (WindowSize - 1)];
        E.CoderWriteByte(b);
        Window[r] = b;
        r = (r + 1) & (WindowSize - 1);
      }
      written += length;
    }
    CheckOverrun();
  }
}

}  // namespace

void Lh5Decode(TCoderEngine& engine, int32_t count) {
  // A count of 0 or less reads nothing from the engine.
  if (count <= 0) return;
  auto decoder = std::make_unique<TLh5Decoder>(engine);
  decoder->Run(count);
}
