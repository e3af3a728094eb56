#include "coding/MsgDeflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#include "coding/MsgAlphabets.h"
#include "coding/MsgBinary.h"
#include "coding/MsgCodeLengths.h"
#include "coding/MsgCompression.h"
#include "shared/Assert.h"

using namespace MsgAlphabets;

namespace {

// Match finder parameters of the compression modes 1 to 4.
struct ModeParameters {
  int HashShift;  // s: the hash takes 3s bits of three bytes
  int Window;     // W: candidates lie less than W bytes back
  int MaxChain;   // candidates looked at per search
};
constexpr std::array<ModeParameters, 5> Modes = {{
    {0, 0, 0},  // mode 0 writes the raw form only
    {4, 8192, 2},
    {5, 65536, 8},
    {6, 262144, 32},
    {6, 262144, 64},
}};

constexpr int MaxWindow = Modes.back().Window;  // bytes

// What an empty hash bucket holds: a position at least a window behind every
// position of every mode, so that a walk ends at it at once. Head and Chain
// values are only ever compared with the lowest usable position, never used in
// arithmetic before that, so this ends every walk just as the window's own -W
// does.
constexpr std::int32_t EmptyBucket = -MaxWindow;

// Thrown by the bit writer when the payload would outgrow the source; the
// caller then falls back to the raw form.
struct PayloadFull {};

// Gathers fields LSB first and stores whole 32-bit words as little-endian
// bytes, never past the payload's capacity.
class BitWriter {
 public:
  BitWriter(std::uint8_t* out, int capacity) : Out(out), Capacity(capacity) {}

  // Appends the Width (1 to 30) low bits of Value, which has no bits above.
  void Put(int width, std::uint32_t value) {
    Buffer |= std::uint64_t(value) << Count;
    Count += width;
    if (Count >= 32) {
      if (Stored + 4 > Capacity) throw PayloadFull{};
      MsgBinary::Store32(Out + Stored, std::uint32_t(Buffer));
      Stored += 4;
      Buffer >>= 32;
      Count -= 32;
    }
  }

  // Stores the bytes of the last word that hold bits; returns the payload
  // length in bytes.
  int Finish() {
    const int bytes = (Count + 7) / 8;
    if (Stored + bytes > Capacity) throw PayloadFull{};
    for (int k = 0; k < bytes; ++k) Out[Stored++] = std::uint8_t(Buffer >> (8 * k));
    return Stored;
  }

 private:
  std::uint8_t* Out;
  int Capacity;    // bytes
  int Stored = 0;  // bytes
  std::uint64_t Buffer = 0;
  int Count = 0;  // bits in Buffer
};

// One buffered literal/length symbol; for a match also its length and its
// distance as symbol and extra value.
struct BufferedSymbol {
  std::uint16_t Symbol;
  std::uint8_t DistanceSymbol;
  std::int32_t Length;
  std::int32_t DistanceExtra;
};

// The fixed block's literal/length codes, bit-reversed, made by the same
// canonical assignment as the dynamic codes.
const CodeAlphabet& FixedLiteralCodes() {
  static const CodeAlphabet codes = [] {
    CodeAlphabet a(LiteralLengthSymbols, MaxCodeBits);
    for (int s = 0; s < LiteralLengthSymbols; ++s) {
      a.Len[s] = FixedLengths[s];
      ++a.Count[FixedLengths[s]];
    }
    AssignCodes(a);
    return a;
  }();
  return codes;
}

// The identity code of the fixed block's 6-bit distance fields.
const CodeAlphabet& FixedDistanceCodes() {
  static const CodeAlphabet codes = [] {
    CodeAlphabet a(DistanceSymbols, MaxCodeBits);
    for (int d = 0; d < DistanceSymbols; ++d) {
      a.Freq[d] = d;
      a.Len[d] = FixedDistanceBits;
    }
    return a;
  }();
  return codes;
}

// The encoder's tables, kept by each thread from its first coded call until
// ReleaseDeflateBuffers, sized for the largest mode the thread has used.
// Between calls every Head bucket is empty; Chain, the symbols and the code
// tables hold nothing that a call reads before writing it, so a call resets
// only the buckets its own input filled (and the frequencies), at a cost that
// grows with the input, not with the window.
struct DeflateWorkBuffers {
  std::unique_ptr<std::int32_t[]> Head;   // newest position per hash value
  std::unique_ptr<std::int32_t[]> Chain;  // next older position per window slot
  int HeadEntries = 0;
  int ChainEntries = 0;
  std::array<BufferedSymbol, BlockSymbols> Symbols;
  CodeAlphabet Literals{LiteralLengthSymbols, MaxCodeBits};
  CodeAlphabet Distances{DistanceSymbols, MaxCodeBits};
  CodeAlphabet CodeLengths{CodeLengthSymbols, MaxCodeLengthBits};

  // Grows Head and Chain to a mode's hash table and window.
  void Reserve(int hashEntries, int window) {
    if (HeadEntries < hashEntries) {
      auto head = std::make_unique_for_overwrite<std::int32_t[]>(std::size_t(hashEntries));
      std::fill_n(head.get(), hashEntries, EmptyBucket);
      Head = std::move(head);
      HeadEntries = hashEntries;
    }
    if (ChainEntries < window) {
      Chain = std::make_unique_for_overwrite<std::int32_t[]>(std::size_t(window));
      ChainEntries = window;
    }
  }
};

thread_local std::unique_ptr<DeflateWorkBuffers> WorkBuffers;

// The calling thread's tables, grown to the needs of mode.
DeflateWorkBuffers& ThreadWorkBuffers(int mode) {
  if (!WorkBuffers) WorkBuffers = std::make_unique_for_overwrite<DeflateWorkBuffers>();
  WorkBuffers->Reserve(1 << (3 * Modes[mode].HashShift), Modes[mode].Window);
  return *WorkBuffers;
}

class Deflater {
 public:
  // work has been grown to the needs of mode.
  Deflater(const std::uint8_t* source, int length, std::uint8_t* payload, int mode,
           DeflateWorkBuffers& work)
      : B(source),
        N(length),
        Shift(Modes[mode].HashShift),
        HashMask((1 << (3 * Modes[mode].HashShift)) - 1),
        W(Modes[mode].Window),
        MaxChain(Modes[mode].MaxChain),
        Head(work.Head.get()),
        Chain(work.Chain.get()),
        Hash(B[0] << Shift ^ B[1]),
        Symbols(work.Symbols.data()),
        Literals(work.Literals),
        Distances(work.Distances),
        CodeLengths(work.CodeLengths),
        Writer(payload, length) {
    std::fill_n(Literals.Freq.begin(), LiteralLengthSymbols, 0);
    std::fill_n(Distances.Freq.begin(), DistanceSymbols, 0);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  // However the call ends, it leaves the buckets empty for the next one.
  ~Deflater() { EmptyBuckets(); }

  int Run();

 private:
  // Inserts position i (one after the last inserted) into its hash chain;
  // returns the newest earlier position with the same hash. Hash starts as
  // the part of hash(0) that b[0] and b[1] give.
  int Insert(int i) {
    Hash = (Hash << Shift ^ B[i + 2]) & HashMask;
    const int c = Head[Hash];
    Chain[i & (W - 1)] = c;
    Head[Hash] = i;
    return c;
  }

  int Older(int c) const { return Chain[c & (W - 1)]; }

  // Empties the buckets of the hashes of positions 0 to N - 3: every bucket
  // that Insert can have filled in this call.
  void EmptyBuckets() {
    int hash = B[0] << Shift ^ B[1];
    for (int i = 0; i + 2 < N; ++i) {
      hash = (hash << Shift ^ B[i + 2]) & HashMask;
      Head[hash] = EmptyBucket;
    }
  }

  // The first position q2 >= q where q2 == limit or B[q2] differs from the
  // byte as far behind it as p is behind q.
  int MatchExtent(int p, int q, int limit) const {
    while (q + 8 <= limit) {
      const std::uint64_t diff = MsgBinary::LoadWord64(B + p) ^ MsgBinary::LoadWord64(B + q);
      if (diff != 0) {
        const int same = std::endian::native == std::endian::little ? std::countr_zero(diff) / 8
                                                                    : std::countl_zero(diff) / 8;
        return q + same;
      }
      p += 8;
      q += 8;
    }
    while (q < limit && B[p] == B[q]) {
      ++p;
      ++q;
    }
    return q;
  }

  bool FindMatch(int i, int& c, int& count);
  template <class Advance>
  bool FindLongerMatch(int i, int c, Advance advance);
  bool FindLongerMatch(int i, int c, int count);
  bool FindLongerMatchAmong(int i, const int* candidates, int count);
  static bool AcceptLongerMatch(int gain, int d, int currentDistance);

  void EmitLiteral(int x) {
    if (SymbolCount == BlockSymbols) FlushBlock();
    Symbols[SymbolCount++].Symbol = std::uint16_t(x);
    ++Literals.Freq[x];
  }
  void EmitMatch(int length, int distance);
  void FlushBlock();
  void WriteSymbols(const CodeAlphabet& literals, const CodeAlphabet& distances);
  void WriteLengthList(const LengthList& list);
  void ClearBlock();

  const std::uint8_t* const B;
  const int N;  // source length, bytes
  const int Shift;
  const int HashMask;
  const int W;  // window, bytes
  const int MaxChain;
  std::int32_t* const Head;   // newest position per hash value
  std::int32_t* const Chain;  // next older position per window slot
  int Hash;
  int Low = 0;  // candidates must lie above this position

  // The current match.
  int L = 0;  // bytes
  int D = 0;  // bytes back

  BufferedSymbol* const Symbols;
  int SymbolCount = 0;
  int ExtraBits = 0;  // width of the buffered symbols' extra fields, bits
  int BlockStart = 0;
  int BlockEnd = 0;
  CodeAlphabet& Literals;
  CodeAlphabet& Distances;
  CodeAlphabet& CodeLengths;
  BitWriter Writer;
};

int Deflater::Run() {
  Insert(0);
  EmitLiteral(B[0]);
  int i = 1;
  while (i < N - 2) {
    int c = Insert(i);
    BlockEnd = i;
    int count = MaxChain;
    Low = i - W;
    if (c <= Low || !FindMatch(i, c, count)) {
      EmitLiteral(B[i]);
      ++i;
      continue;
    }
    int end = i + L;
    c = Older(c);
    // The candidates of the lazy step at i + 1: its chain from the bucket
    // i + 1 will join, read now (inserting i + 1 changes only the slot of
    // i + 1 - W, which that walk stops before; b[i + 3] exists whenever a
    // lazy step follows). The walk at i waits on every chain load; this
    // second, independent chain fits in that wait, and the lazy step then
    // reads a list instead of chasing the chain.
    const bool ahead = end < N;
    const std::int32_t* const chain = Chain;
    const int slotMask = W - 1;
    int next = ahead ? Head[(Hash << Shift ^ B[i + 3]) & HashMask] : Low;
    const int nextLow = Low + 1;
    std::array<int, Modes.back().MaxChain> aheadList;
    int aheadCount = 0;
    auto gather = [&] {
      if (next > nextLow && aheadCount < MaxChain) {
        aheadList[std::size_t(aheadCount++)] = next;
        next = chain[next & slotMask];
      }
    };
    if (c > Low && end < std::min(i + MaxMatch, N)) {
      const int low = Low;
      FindLongerMatch(i, c, [&](int& candidate) {
        gather();
        candidate = chain[candidate & slotMask];
        return candidate > low && --count != 0;
      });
      end = i + L;
    }
    while (next > nextLow && aheadCount < MaxChain) gather();
    // Lazy evaluation: a longer match one byte on turns the match's first
    // byte into a literal.
    bool listed = ahead;
    while (L < 32 && end < N) {
      ++i;
      c = Insert(i);
      Low = i - W;
      if (c <= Low) break;
      const bool found = listed ? FindLongerMatchAmong(i, aheadList.data(), aheadCount)
                                : FindLongerMatch(i, c, MaxChain);
      listed = false;
      if (!found) break;
      EmitLiteral(B[i - 1]);
      end = i + L;
      BlockEnd = i;
    }
    EmitMatch(L, D);
    if (end < N - 2)
      while (i + 1 < end) Insert(++i);
    i = end;
  }
  for (; i < N; ++i) {
    BlockEnd = i;
    EmitLiteral(B[i]);
  }
  BlockEnd = N;
  FlushBlock();
  return Writer.Finish();
}

// Walks the chain from c for the newest candidate worth taking: 5 bytes or
// more at any distance, 4 bytes up to 65536 back, 3 bytes up to 4096 back.
// On success c and count are left at the match for the longer search.
bool Deflater::FindMatch(int i, int& c, int& count) {
  const int limit = std::min(i + MaxMatch, N);
  for (;;) {
    if (B[c] == B[i] && B[c + 1] == B[i + 1] && B[c + 2] == B[i + 2]) {
      int length = 0;
      if (i + 3 < limit && B[i + 3] == B[c + 3]) {
        if (i + 4 < limit && B[i + 4] == B[c + 4])
          length = MatchExtent(c + 5, i + 5, limit) - i;
        else if (i - c <= 65536)
          length = 4;
      } else if (i - c <= 4096) {
        length = 3;
      }
      if (length > 0) {
        L = length;
        D = i - c;
        return true;
      }
    }
    c = Older(c);
    if (c <= Low || --count == 0) return false;
  }
}

bool Deflater::AcceptLongerMatch(int gain, int d, int currentDistance) {
  if (gain >= 3) return true;
  if (gain == 1) {
    if (d <= 1024) return true;
    // The current distance from which a match one byte longer but d back
    // still pays, for d in 1025..2048, ..., 65537..131072, above.
    static constexpr std::array<int, 8> threshold = {9, 17, 33, 65, 129, 257, 1025, 2049};
    const int row = std::min(int(std::bit_width(unsigned(d - 1))) - 11, 7);
    return currentDistance >= threshold[row];
  }
  if (gain == 2) return d <= 65536 || currentDistance >= (d <= 131072 ? 17 : 33);
  return false;
}

// Looks at the candidates from c on, each next one given by Advance (false:
// no more; the chain walk and the gathered list share this screen), for those that extend the
// current match (L, D), screened by the four bytes at the end of the current length. Returns
// whether any was taken; L and D are then the last one taken.
template <class Advance>
bool Deflater::FindLongerMatch(int i, int c, Advance advance) {
  const int limit = std::min(i + MaxMatch, N);
  int length = L;
  // No candidate can gain when the match already reaches the limit.
  if (i + length >= limit) return false;
  // The walk is the encoder's hot loop: everything it touches in locals.
  const std::uint8_t* const b = B;
  int distance = D;
  std::uint32_t tail = MsgBinary::LoadWord32(b + i + length - 3);
  bool found = false;
  do {
    if (MsgBinary::LoadWord32(b + c + length - 3) == tail) {
      const int gain = MatchExtent(c, i, limit) - i - length;
      const int d = i - c;
      if (AcceptLongerMatch(gain, d, distance)) {
        length += gain;
        distance = d;
        found = true;
        if (i + length == limit) break;
        tail = MsgBinary::LoadWord32(b + i + length - 3);
      }
    }
  } while (advance(c));
  L = length;
  D = distance;
  return found;
}

// The walk along the chain from c, count candidates at most.
bool Deflater::FindLongerMatch(int i, int c, int count) {
  const std::int32_t* const chain = Chain;
  const int slotMask = W - 1;
  const int low = Low;
  return FindLongerMatch(i, c, [&](int& candidate) {
    candidate = chain[candidate & slotMask];
    return candidate > low && --count != 0;
  });
}

// The walk along a list of candidates of i (at least one).
bool Deflater::FindLongerMatchAmong(int i, const int* candidates, int count) {
  const int* const last = candidates + count - 1;
  return FindLongerMatch(i, *candidates, [&](int& candidate) {
    if (candidates == last) return false;
    candidate = *++candidates;
    return true;
  });
}

void Deflater::EmitMatch(int length, int distance) {
  if (SymbolCount == BlockSymbols) FlushBlock();
  const int symbol = LengthSymbol(length);
  const int distanceSymbol = DistanceSymbol(distance);
  Symbols[SymbolCount++] = {std::uint16_t(symbol), std::uint8_t(distanceSymbol), length,
                            distance - DistanceBase[distanceSymbol]};
  ++Literals.Freq[symbol];
  ++Distances.Freq[distanceSymbol];
  ExtraBits += LengthExtraWidth(length) + DistanceExtra[distanceSymbol];
}

void Deflater::FlushBlock() {
  const int blockBytes = BlockEnd - BlockStart;
  const int literalCost = BuildCodeLengths(Literals);
  const LengthList literalList = EncodeLengthList(Literals, true);
  const int distanceCost = BuildCodeLengths(Distances);
  const LengthList distanceList = EncodeLengthList(Distances, false);
  std::fill_n(CodeLengths.Freq.begin(), CodeLengthSymbols, 0);
  for (const LengthList* list : {&literalList, &distanceList})
    for (int k = 0; k < list->Entries; ++k) ++CodeLengths.Freq[list->Symbols[k]];
  const int codeLengthCost = BuildCodeLengths(CodeLengths);
  const int codeLengthsSent = CodeLengthCount(CodeLengths);

  // 16: the kind bit and the 4-, 5- and 6-bit count fields.
  const int dynamicCost = 16 + literalCost + literalList.ExtraBits + distanceCost +
                          distanceList.ExtraBits + codeLengthCost + 3 * codeLengthsSent;
  // The frequencies as the builds left them: a forced partner counts here too.
  int fixedCost = 2;
  for (int s = 0; s < LiteralLengthSymbols; ++s) fixedCost += Literals.Freq[s] * FixedLengths[s];
  for (int d = 0; d < DistanceSymbols; ++d) fixedCost += FixedDistanceBits * Distances.Freq[d];
  const bool fixed = dynamicCost >= fixedCost;
  const int cost = (fixed ? fixedCost : dynamicCost) + ExtraBits;

  if (blockBytes <= StoredCountBase + 255 && cost >= 8 * blockBytes + 10) {
    Writer.Put(2, 0);
    Writer.Put(8, std::uint32_t(blockBytes >= StoredCountBase ? blockBytes - StoredCountBase : 0));
    for (int p = BlockStart; p < BlockEnd; ++p) Writer.Put(8, B[p]);
  } else if (fixed) {
    Writer.Put(2, 2);
    WriteSymbols(FixedLiteralCodes(), FixedDistanceCodes());
  } else {
    AssignCodes(CodeLengths);
    AssignCodes(Literals);
    AssignCodes(Distances);
    Writer.Put(1, 1);
    Writer.Put(4, std::uint32_t(codeLengthsSent - 5));
    for (int k = 0; k < codeLengthsSent; ++k)
      Writer.Put(3, std::uint32_t(CodeLengths.Len[CodeLengthOrder[k]]));
    Writer.Put(5, std::uint32_t(literalList.Lengths - 256));
    WriteLengthList(literalList);
    Writer.Put(6, std::uint32_t(distanceList.Lengths - 1));
    WriteLengthList(distanceList);
    WriteSymbols(Literals, Distances);
  }
  ClearBlock();
}

void Deflater::WriteLengthList(const LengthList& list) {
  for (int k = 0; k < list.Entries; ++k) {
    const int symbol = list.Symbols[k];
    const int width = CodeLengths.Len[symbol];
    const int extraWidth =
        symbol >= FirstRepeatSymbol ? RepeatExtra[symbol - FirstRepeatSymbol] : 0;
    Writer.Put(width + extraWidth,
               std::uint32_t(CodeLengths.Freq[symbol]) | std::uint32_t(list.Extra[k]) << width);
  }
}

void Deflater::WriteSymbols(const CodeAlphabet& literals, const CodeAlphabet& distances) {
  for (int k = 0; k < SymbolCount; ++k) {
    const BufferedSymbol& s = Symbols[k];
    Writer.Put(literals.Len[s.Symbol], std::uint32_t(literals.Freq[s.Symbol]));
    if (s.Symbol < FirstLengthSymbol) continue;
    if (s.Symbol >= FirstExtraLengthSymbol && s.Symbol < LongLengthSymbol) {
      const int row = s.Symbol - FirstExtraLengthSymbol;
      Writer.Put(LengthExtra[row], std::uint32_t(s.Length - LengthBase[row]));
    } else if (s.Symbol == LongLengthSymbol) {
      // v in one, two or three 7-bit groups, lowest first, bit 7 set on the last.
      const std::uint32_t v = std::uint32_t(s.Length - LongLengthBase);
      if (v < 128)
        Writer.Put(8, v + 128);
      else if (v < 16384)
        Writer.Put(16, (v & 127) + ((v >> 7) << 8) + 32768);
      else
        Writer.Put(23, (v & 127) + (((v >> 7) & 127) << 8) + ((v >> 14) << 16));
    }
    const int width = distances.Len[s.DistanceSymbol];
    Writer.Put(width + DistanceExtra[s.DistanceSymbol],
               std::uint32_t(distances.Freq[s.DistanceSymbol]) | std::uint32_t(s.DistanceExtra)
                                                                     << width);
  }
}

void Deflater::ClearBlock() {
  std::fill_n(Literals.Freq.begin(), LiteralLengthSymbols, 0);
  std::fill_n(Distances.Freq.begin(), DistanceSymbols, 0);
  ExtraBits = 0;
  SymbolCount = 0;
  BlockStart = BlockEnd;
}

}  // namespace

int DeflatePayload(const std::uint8_t* Source, int SourceLength, std::uint8_t* Payload, int Mode) {
  ORME_ASSERT(Mode >= 1 && Mode <= 4 && SourceLength >= 0);
  Deflater deflater(Source, SourceLength, Payload, Mode, ThreadWorkBuffers(Mode));
  try {
    return deflater.Run();
  } catch (const PayloadFull&) {
    return -1;
  }
}

void ReleaseDeflateBuffers() { WorkBuffers.reset(); }
