#include "coding/MsgInflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "coding/MsgAlphabets.h"
#include "coding/MsgBinary.h"
#include "coding/MsgCompression.h"
#include "coding/MsgConsts.h"

using namespace MsgAlphabets;

namespace {

// Bits of the stream, LSB first, from a 64-bit buffer. Past the end of the
// payload the buffer is topped up with zero "phantom" bits, so decoding can
// peek freely; consuming one of them is the read-beyond failure.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : In(data), End(data + size) {}

  // At least 56 bits (real or phantom) are in the buffer afterwards.
  void Refill() {
    if (End - In >= 8) {
      Buffer |= Load64LE(In) << Count;
      In += (63 - Count) >> 3;
      Count |= 56;
      return;
    }
    CheckOverrun();
    while (Count <= 56) {
      if (In < End)
        Buffer |= std::uint64_t(*In++) << Count;
      else
        Phantom += 8;
      Count += 8;
    }
  }

  std::uint32_t Peek() const { return std::uint32_t(Buffer); }

  void Consume(int bits) {
    Buffer >>= bits;
    Count -= bits;
  }

  // Takes a field of up to 32 bits that the buffer already holds.
  std::uint32_t Take(int bits) {
    const std::uint32_t v = std::uint32_t(Buffer & ((std::uint64_t(1) << bits) - 1));
    Consume(bits);
    return v;
  }

  std::uint32_t Field(int bits) {
    if (Count < bits) Refill();
    return Take(bits);
  }

  // Fails when a bit beyond the payload has been consumed.
  void CheckOverrun() const {
    if (Count < Phantom) RaiseCodecError(MsgConsts::ReadBeyondStream);
  }

  // Real bits still to be had, for telling a cut-off stream from a bad code.
  int RealBitsLeft() const { return Count - Phantom + int(End - In) * 8; }

 private:
  static std::uint64_t Load64LE(const std::uint8_t* p) {
    std::uint64_t v = MsgBinary::LoadWord64(p);
    if constexpr (std::endian::native == std::endian::big) {
      std::uint64_t r = 0;
      for (int k = 0; k < 8; ++k) r |= std::uint64_t(p[k]) << (8 * k);
      v = r;
    }
    return v;
  }

  const std::uint8_t* In;
  const std::uint8_t* End;
  std::uint64_t Buffer = 0;
  int Count = 0;    // bits in Buffer
  int Phantom = 0;  // zero bits past the payload at the top of Buffer
};

// A canonical prefix code as a two-level lookup table, indexed by the next
// stream bits (the code's first bit in bit 0). A leaf entry holds the symbol
// and its code length; a link entry points to a second-level table for the
// codes longer than the first level; 0 is a branch that no code reaches.
class DecodeTable {
 public:
  // Capacity for the literal/length alphabet with a 10-bit first level:
  // at most one 16-entry second level per symbol.
  static constexpr int Capacity = (1 << 10) + LiteralLengthSymbols * 16;

  void Build(const std::uint8_t* lengths, int symbols, int firstBits) {
    std::array<int, MaxCodeBits + 1> count{};
    for (int s = 0; s < symbols; ++s) ++count[lengths[s]];
    count[0] = 0;
    int longest = 0;
    int space = 1;
    for (int length = 1; length <= MaxCodeBits; ++length) {
      space = space * 2 - count[length];
      if (space < 0) RaiseCodecError(MsgConsts::CodeSpaceOverfilled);
      if (count[length] > 0) longest = length;
    }
    MaxLength = longest;
    RootBits = std::clamp(longest, 1, firstBits);
    SubBits = std::max(longest - RootBits, 0);
    std::fill_n(Entries.begin(), 1 << RootBits, 0u);
    int used = 1 << RootBits;

    std::array<std::uint32_t, MaxCodeBits + 1> next{};
    for (int length = 2; length <= MaxCodeBits; ++length)
      next[length] = (next[length - 1] + std::uint32_t(count[length - 1])) * 2;
    for (int s = 0; s < symbols; ++s) {
      const int length = lengths[s];
      if (length == 0) continue;
      const std::uint32_t code = MsgBinary::ReverseBits(next[length]++, length);
      const std::uint32_t leaf = std::uint32_t(s) | std::uint32_t(length) << 16;
      if (length <= RootBits) {
        for (std::uint32_t k = code; k < (1u << RootBits); k += 1u << length) Entries[k] = leaf;
        continue;
      }
      std::uint32_t& link = Entries[code & ((1u << RootBits) - 1)];
      if (link == 0) {
        link = LinkFlag | std::uint32_t(used);
        std::fill_n(Entries.begin() + used, 1 << SubBits, 0u);
        used += 1 << SubBits;
      }
      std::uint32_t* sub = &Entries[link & 0xFFFF];
      for (std::uint32_t k = code >> RootBits; k < (1u << SubBits); k += 1u << (length - RootBits))
        sub[k] = leaf;
    }
  }

  // Decodes one symbol; the reader must hold at least MaxCodeBits bits.
  int Decode(BitReader& reader) const {
    const std::uint32_t bits = reader.Peek();
    std::uint32_t e = Entries[bits & ((1u << RootBits) - 1)];
    if (e & LinkFlag) e = Entries[(e & 0xFFFF) + ((bits >> RootBits) & ((1u << SubBits) - 1))];
    if (e == 0) {
      if (reader.RealBitsLeft() < MaxLength) RaiseCodecError(MsgConsts::ReadBeyondStream);
      RaiseCodecError(MsgConsts::EmptyBranch);
    }
    reader.Consume(int(e >> 16));
    return int(e & 0xFFFF);
  }

 private:
  static constexpr std::uint32_t LinkFlag = 0x80000000u;
  int RootBits = 1;
  int SubBits = 0;
  int MaxLength = 0;
  std::array<std::uint32_t, Capacity> Entries;
};

// The decoder's tables, kept by each thread from its first coded call until
// ReleaseInflateBuffers. Every build fills what its decoding reads, so nothing
// in them carries over from one call to the next.
struct InflateWorkBuffers {
  DecodeTable CodeLengthTable;
  DecodeTable LiteralTable;
  DecodeTable DistanceTable;
};

thread_local std::unique_ptr<InflateWorkBuffers> WorkBuffers;

InflateWorkBuffers& ThreadWorkBuffers() {
  if (!WorkBuffers) WorkBuffers = std::make_unique_for_overwrite<InflateWorkBuffers>();
  return *WorkBuffers;
}

// The state of one G_Inflate: reader, output position and the three codes.
class Inflater {
 public:
  Inflater(const std::uint8_t* payload, std::size_t size, std::uint8_t* dest, int length,
           InflateWorkBuffers& work)
      : Reader(payload, size),
        Out(dest),
        Begin(dest),
        End(dest + length),
        CodeLengthTable(work.CodeLengthTable),
        LiteralTable(work.LiteralTable),
        DistanceTable(work.DistanceTable) {}

  void Run() {
    for (;;) {
      Reader.Refill();
      if (Reader.Take(1)) {
        ReadDynamicHeader();
        DecodeSymbols<false>();
      } else if (Reader.Take(1)) {
        DecodeSymbols<true>();
      } else {
        CopyStored();
      }
      Reader.CheckOverrun();
      if (Out == End) return;
    }
  }

 private:
  static const DecodeTable& FixedLiteralTable() {
    static const DecodeTable table = [] {
      DecodeTable t;
      t.Build(FixedLengths.data(), LiteralLengthSymbols, 10);
      return t;
    }();
    return table;
  }

  void CopyStored() {
    const int count = int(Reader.Field(8)) + StoredCountBase;
    const int k = int(std::min<std::ptrdiff_t>(count, End - Out));
    for (int done = 0; done < k; ++done) *Out++ = std::uint8_t(Reader.Field(8));
  }

  void ReadDynamicHeader() {
    std::array<std::uint8_t, CodeLengthSymbols> codeLengthLengths{};
    const int sent = int(Reader.Field(4)) + 5;
    for (int k = 0; k < sent; ++k)
      codeLengthLengths[CodeLengthOrder[k]] = std::uint8_t(Reader.Field(3));
    // A cut-off header reads as zeros past the cut; report the cut, not
    // whatever those zeros would make of the code.
    Reader.CheckOverrun();
    CodeLengthTable.Build(codeLengthLengths.data(), CodeLengthSymbols, MaxCodeLengthBits);

    std::array<std::uint8_t, LiteralLengthSymbols> lengths{};
    ReadLengthList(lengths.data(), int(Reader.Field(5)) + 256);
    Reader.CheckOverrun();
    LiteralTable.Build(lengths.data(), LiteralLengthSymbols, 10);
    std::fill(lengths.begin(), lengths.end(), 0);
    ReadLengthList(lengths.data(), int(Reader.Field(6)) + 1);
    Reader.CheckOverrun();
    DistanceTable.Build(lengths.data(), DistanceSymbols, 8);
  }

  void ReadLengthList(std::uint8_t* lengths, int total) {
    int previous = InitialPreviousLength;
    for (int i = 0; i < total;) {
      Reader.Refill();
      const int symbol = CodeLengthTable.Decode(Reader);
      if (symbol < FirstRepeatSymbol) {
        lengths[i++] = std::uint8_t(symbol);
        previous = symbol;
        continue;
      }
      const int kind = symbol - FirstRepeatSymbol;
      const int run = RepeatBase[kind] + int(Reader.Take(RepeatExtra[kind]));
      Reader.CheckOverrun();
      if (run > total - i) RaiseCodecError(MsgConsts::RepeatPastList);
      std::fill_n(lengths + i, run, std::uint8_t(previous));
      i += run;
    }
  }

  int ReadLength(int symbol) {
    if (symbol < FirstExtraLengthSymbol) return symbol - FirstLengthSymbol + MinMatch;
    if (symbol < LongLengthSymbol) {
      const int row = symbol - FirstExtraLengthSymbol;
      return LengthBase[row] + int(Reader.Take(LengthExtra[row]));
    }
    // Up to three 7-bit groups, lowest first; bit 7 of a group ends the value.
    std::uint32_t group = Reader.Take(8);
    std::uint32_t v = group & 127;
    if (!(group & 128)) {
      group = Reader.Take(8);
      v |= (group & 127) << 7;
      if (!(group & 128)) v |= Reader.Take(7) << 14;
    }
    return LongLengthBase + int(v);
  }

  template <bool FixedDistances>
  void DecodeSymbols() {
    const DecodeTable& literals = FixedDistances ? FixedLiteralTable() : LiteralTable;
    for (int n = 0; n < BlockSymbols; ++n) {
      Reader.Refill();
      const int symbol = literals.Decode(Reader);
      if (symbol < FirstLengthSymbol) {
        Reader.CheckOverrun();
        *Out++ = std::uint8_t(symbol);
        if (Out == End) return;
        continue;
      }
      const int length = ReadLength(symbol);
      Reader.Refill();
      const int distanceSymbol =
          FixedDistances ? int(Reader.Take(FixedDistanceBits)) : DistanceTable.Decode(Reader);
      const int distance =
          DistanceBase[distanceSymbol] + int(Reader.Take(DistanceExtra[distanceSymbol]));
      Reader.CheckOverrun();
      CopyMatch(distance, length);
      if (Out == End) return;
    }
  }

  // Copies forward, byte after byte in effect, so a distance below the
  // length repeats the last distance bytes.
  void CopyMatch(int distance, int length) {
    if (distance > Out - Begin) RaiseCodecError(MsgConsts::DistanceBeforeStart);
    if (length > End - Out) RaiseCodecError(MsgConsts::MatchPastEnd);
    const std::uint8_t* from = Out - distance;
    if (distance >= 8 && End - Out >= length + 8) {
      // Whole words: each word's source lies at least 8 bytes behind it and
      // is final; the overshoot past length lands on bytes not yet produced.
      std::uint8_t* to = Out;
      for (int k = 0; k < length; k += 8) std::memcpy(to + k, from + k, 8);
    } else if (distance == 1) {
      std::memset(Out, *from, std::size_t(length));
    } else {
      for (int k = 0; k < length; ++k) Out[k] = from[k];
    }
    Out += length;
  }

  BitReader Reader;
  std::uint8_t* Out;
  std::uint8_t* const Begin;
  std::uint8_t* const End;
  DecodeTable& CodeLengthTable;
  DecodeTable& LiteralTable;
  DecodeTable& DistanceTable;
};

}  // namespace

void InflateBlocks(const std::uint8_t* Payload, std::size_t PayloadSize, std::uint8_t* Dest,
                   int Length) {
  Inflater(Payload, PayloadSize, Dest, Length, ThreadWorkBuffers()).Run();
}

void ReleaseInflateBuffers() { WorkBuffers.reset(); }
