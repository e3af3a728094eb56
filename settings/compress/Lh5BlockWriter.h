#pragma once
// The block writer of the LH5 encoder. Items (literals and matches) are
// buffered with their symbol frequencies; when the buffer is nearly full, and
// once at the end, the block's three Huffman codes are built from the
// frequencies (lengths capped at 16 bits, canonical codes) and the block is
// written: symbol count, T, C and P code lengths, then the items. Used by
// Lh5Encode; bytes go out through the coder engine.

#include "settings/compress/CoderEngine.h"
#include "settings/compress/Lh5Format.h"
#include "shared/Assert.h"

#include <array>
#include <cstdint>
#include <vector>

class TLh5BlockWriter {
 public:
  explicit TLh5BlockWriter(TCoderEngine& engine);

  // Adds one item: c is a byte 0..255, or 253 + length for a match of 3 to
  // 256 bytes; p is distance - 1 of a match (0..8191), 0 for a literal.
  void Lh5Output(unsigned c, unsigned p);
  // Writes the buffered items as one block and clears the C and P
  // frequencies (the T counts run on over the whole stream).
  void Lh5SendBlock();
  // Writes the n low bits of x, most significant first (n 0..16).
  void Lh5PutBits(int n, unsigned x) {
    ORME_ASSERT(n >= 0 && n <= 16);
    Lh5PutCode(n, static_cast<uint16_t>(x << (16 - n)));
  }

  // Builds the code of an alphabet of n symbols from freq (which must have
  // room for 2n - 1 counts); returns the root, or the only symbol when fewer
  // than two occur. Public so that its lengths can be checked directly.
  int Lh5MakeTree(int n, uint16_t* freq, uint8_t* len, uint16_t* code);

 private:
  static constexpr int BufferSize = 16384;   // bytes of buffered items
  static constexpr int BufferLimit = 16360;  // a group that starts at or after this sends the block

  // Writes the n leading bits of a left-aligned code.
  void Lh5PutCode(int n, uint16_t code);
  void Lh5DownHeap(int i);
  void Lh5CountLen(int node, int depth);
  void Lh5MakeLen(int root);
  void Lh5MakeCode(int n, const uint8_t* len, uint16_t* code);
  void Lh5CountTFreq();
  void Lh5WritePtLen(int n, int nbit, int special);
  void Lh5WriteCLen();
  void Lh5EncodeC(unsigned c) { Lh5PutCode(CLen[c], CCode[c]); }
  void Lh5EncodeP(unsigned p);
  int UsedCLengths() const;
  template <class F>
  void ForEachTSymbol(int n, F&& f) const;

  TCoderEngine& E;
  std::vector<uint8_t> Buf;   // groups of a flag byte and up to 8 items
  unsigned OutputPos = 0;     // next free byte of Buf
  unsigned GroupFlagPos = 0;  // the current group's flag byte
  unsigned OutputMask = 0;    // flag bit of the next item; 0 opens a group

  std::array<uint16_t, 2 * lh5::CSymbols - 1> CFreq{};
  std::array<uint16_t, 2 * lh5::PSymbols - 1> PFreq{};
  std::array<uint16_t, 2 * lh5::TSymbols - 1> TFreq{};  // counts of all blocks so far
  std::array<uint8_t, lh5::CSymbols> CLen{};
  std::array<uint16_t, lh5::CSymbols> CCode{};
  std::array<uint8_t, lh5::TSymbols> PtLen{};  // T lengths, then P lengths
  std::array<uint16_t, lh5::TSymbols> PtCode{};
  std::array<uint16_t, 2 * lh5::CSymbols> Left{};
  std::array<uint16_t, 2 * lh5::CSymbols> Right{};

  // make-tree state
  std::array<uint16_t, lh5::CSymbols + 1> Heap{};  // 1-based
  int HeapSize = 0;
  int TreeN = 0;  // alphabet size of the tree being built
  const uint16_t* TreeFreq = nullptr;
  uint16_t* Order = nullptr;            // leaves in the order they left the heap
  std::array<uint16_t, 17> LenCount{};  // leaves per length

  uint8_t OutByte = 0;
  int FreeBits = 8;  // bits of OutByte not yet set
};
