#include "settings/compress/Lh5Encoder.h"

#include "settings/compress/Lh5BlockWriter.h"
#include "settings/compress/Lh5Format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

using namespace lh5;

namespace {

// Node numbers: 0 none; 1..8191 inner nodes; 8192 + b the root of strings
// that begin with byte b; a leaf is the position where its string begins,
// 8192..16383 (a root is only ever a parent, a leaf never is).
constexpr unsigned Nil = 0;
constexpr unsigned RootBase = WindowSize;
constexpr unsigned TextSize = 2 * WindowSize + MaxMatch + 1;        // 16641 bytes
constexpr unsigned InnerSize = WindowSize + 256 + 1;                // 8449: inner nodes and roots
constexpr unsigned NodeSize = 2 * WindowSize + 1;                   // 16385: all nodes and leaves
constexpr unsigned HashBase = 2 * WindowSize;                       // 16384: first chain head
constexpr unsigned MaxHash = HashBase + RootBase + 255 + 16 * 255;  // 28911: highest chain head
constexpr uint16_t PercFlag = 0x8000;                  // position still to be carried up
constexpr unsigned FillStart = WindowSize + MaxMatch;  // 8448: first input byte's place

class TLh5Encoder {
 public:
  explicit TLh5Encoder(TCoderEngine& engine) : E(engine), Writer(engine) { Lh5InitSlide(); }

  void Run();

 private:
  static unsigned Hash(unsigned q, unsigned c) { return q + 16 * c + HashBase; }

  void Lh5InitSlide();
  // Fills the 8192 places from FillStart with the input and returns how many
  // input bytes they hold. Past the input's end the places are blank; each
  // one left still reads, as a progress handler that ended the input may let
  // more bytes come, until the source itself has none.
  unsigned Lh5FillWindow();
  unsigned Lh5Child(unsigned q, unsigned c);
  void Lh5MakeChild(unsigned q, unsigned c, unsigned r);
  void Lh5Split(unsigned old);
  void Lh5InsertNode();
  void Lh5DeleteNode();
  void Lh5GetNextMatch();
  // A stored position at or above Pos stands for one 8192 bytes earlier.
  unsigned Unslid(unsigned p) const { return p >= Pos ? p - WindowSize : p; }
  // r takes old's place in old's hash chain.
  void TakeChainPlace(unsigned r, unsigned old) {
    unsigned t = Prev[old];
    Prev[r] = static_cast<uint16_t>(t);
    Next[t] = static_cast<uint16_t>(r);
    t = Next[old];
    Next[r] = static_cast<uint16_t>(t);
    Prev[t] = static_cast<uint16_t>(r);
  }
  void LeaveChain(unsigned s) {
    Next[Prev[s]] = Next[s];
    Prev[Next[s]] = Prev[s];
  }

  TCoderEngine& E;
  TLh5BlockWriter Writer;
  // The tables live in the encoder itself, found at fixed offsets from it
  // rather than through a pointer of their own at every step of the search.
  std::array<uint8_t, TextSize> Text{};    // window (8192 bytes before Pos) and lookahead
  std::array<uint8_t, InnerSize> Level{};  // bytes common to all strings below an inner node
  std::array<uint8_t, InnerSize> ChildCount{};
  // The most recent position through an inner node (| 8192).
  std::array<uint16_t, InnerSize> Position{};
  std::array<uint16_t, NodeSize> Parent{};
  // The hash chains are a block of their own: in one block with the rest
  // the tables would pass 128 KiB, from which size the allocators map a
  // block from the system and unmap it again for every text.
  struct TChains {
    // The predecessor in the hash chain, or the chain head.
    std::array<uint16_t, NodeSize> Prev{};
    // The chain successor, the free list and the newer leaf; the chain heads.
    std::array<uint16_t, MaxHash + 1> Next{};
  };
  std::unique_ptr<TChains> Chains = std::make_unique<TChains>();
  std::array<uint16_t, NodeSize>& Prev = Chains->Prev;
  std::array<uint16_t, MaxHash + 1>& Next = Chains->Next;
  unsigned Avail = 1;        // first free inner node
  unsigned Pos = FillStart;  // current position in Text
  int16_t Remainder = 0;     // input bytes from Pos to the end
  unsigned MatchLen = 0;     // bytes
  unsigned MatchPos = 0;     // source position of the match in Text
};

// The tables are made zeroed, and zero is Nil: the roots' positions, the
// leaves' parents and the chain heads start as they must.
static_assert(Nil == 0);

void TLh5Encoder::Lh5InitSlide() {
  for (unsigned i = RootBase; i <= RootBase + 255; ++i) Level[i] = 1;
  Avail = 1;
  for (unsigned i = 1; i < WindowSize - 1; ++i) Next[i] = static_cast<uint16_t>(i + 1);
}

unsigned TLh5Encoder::Lh5Child(unsigned q, unsigned c) {
  unsigned r = Next[Hash(q, c)];
  Parent[Nil] = static_cast<uint16_t>(q);  // sentinel ends the chain walk
  while (Parent[r] != q) r = Next[r];
  return r;
}

void TLh5Encoder::Lh5MakeChild(unsigned q, unsigned c, unsigned r) {
  const unsigned h = Hash(q, c);
  const unsigned t = Next[h];
  Next[h] = static_cast<uint16_t>(r);
  Next[r] = static_cast<uint16_t>(t);
  Prev[t] = static_cast<uint16_t>(r);
  Prev[r] = static_cast<uint16_t>(h);
  Parent[r] = static_cast<uint16_t>(q);
  ++ChildCount[q];
}

void TLh5Encoder::Lh5Split(unsigned old) {
  const unsigned node = Avail;
  Avail = Next[node];
  ChildCount[node] = 0;
  TakeChainPlace(node, old);
  Parent[node] = Parent[old];
  Level[node] = static_cast<uint8_t>(MatchLen);
  Position[node] = static_cast<uint16_t>(Pos);
  Lh5MakeChild(node, Text[MatchPos + MatchLen], old);
  Lh5MakeChild(node, Text[Pos + MatchLen], Pos);
}

void TLh5Encoder::Lh5InsertNode() {
  unsigned q;
  unsigned r;
  if (MatchLen >= 4) {
    // The string one byte after the previous match's source shares at
    // least MatchLen - 1 bytes: start below the deepest such node.
    --MatchLen;
    r = (MatchPos + 1) | WindowSize;
    while (Parent[r] == Nil) r = Next[r];
    q = Parent[r];
    while (Level[q] >= MatchLen) {
      r = q;
      q = Parent[q];
    }
    unsigned t = q;
    while (Position[t] & PercFlag) {
      Position[t] = static_cast<uint16_t>(Pos);
      t = Parent[t];
    }
    if (t < WindowSize) Position[t] = static_cast<uint16_t>(Pos | PercFlag);
  } else {
    q = RootBase + Text[Pos];
    const unsigned c = Text[Pos + 1];
    r = Lh5Child(q, c);
    if (r == Nil) {
      Lh5MakeChild(q, c, Pos);
      MatchLen = 1;
      return;
    }
    MatchLen = 2;
  }
  for (;;) {
    unsigned j;
    if (r >= WindowSize) {
      j = MaxMatch;
      MatchPos = r;
    } else {
      j = Level[r];
      MatchPos = Position[r] & ~PercFlag;
    }
    MatchPos = Unslid(MatchPos);
    while (MatchLen < j) {
      if (Text[Pos + MatchLen] != Text[MatchPos + MatchLen]) {
        Lh5Split(r);
        return;
      }
      ++MatchLen;
    }
    if (MatchLen == MaxMatch) break;
    Position[r] = static_cast<uint16_t>(Pos);
    q = r;
    const unsigned c = Text[Pos + MatchLen];
    r = Lh5Child(q, c);
    if (r == Nil) {
      Lh5MakeChild(q, c, Pos);
      return;
    }
    ++MatchLen;
  }
  // A full-length match: the string at Pos replaces leaf r, which is left
  // pointing at its successor for the search that may still start from it.
  TakeChainPlace(Pos, r);
  Parent[Pos] = static_cast<uint16_t>(q);
  Parent[r] = Nil;
  Next[r] = static_cast<uint16_t>(Pos);
}

void TLh5Encoder::Lh5DeleteNode() {
  if (Parent[Pos] == Nil) return;
  LeaveChain(Pos);
  const unsigned r = Parent[Pos];
  Parent[Pos] = Nil;
  if (r >= WindowSize) return;
  if (--ChildCount[r] > 1) return;

  // The inner node r is left with one child and goes; its most recent
  // position is carried up to the ancestors still flagged.
  const unsigned t = Unslid(Position[r] & ~PercFlag);
  unsigned s = t;
  unsigned q = Parent[r];
  unsigned u;
  while ((u = Position[q]) & PercFlag) {
    u = Unslid(u & ~PercFlag);
    if (u > s) s = u;
    Position[q] = static_cast<uint16_t>(s | WindowSize);
    q = Parent[q];
  }
  if (q < WindowSize) {
    u = Unslid(u);
    if (u > s) s = u;
    Position[q] = static_cast<uint16_t>(s | WindowSize | PercFlag);
  }

  const unsigned child = Lh5Child(r, Text[t + Level[r]]);
  LeaveChain(child);
  TakeChainPlace(child, r);
  Parent[child] = Parent[r];
  Parent[r] = Nil;
  Next[r] = static_cast<uint16_t>(Avail);
  Avail = r;
}

void TLh5Encoder::Lh5GetNextMatch() {
  --Remainder;
  if (++Pos == 2 * WindowSize) {
    std::memmove(&Text[0], &Text[WindowSize], WindowSize + MaxMatch);
    const int32_t n = E.CoderReadBytes(&Text[FillStart], WindowSize);
    if (n < static_cast<int32_t>(WindowSize)) Text[FillStart + n] = 0;  // the read that found the end
    Remainder = static_cast<int16_t>(Remainder + n);
    Pos = WindowSize;
  }
  Lh5DeleteNode();
  Lh5InsertNode();
}

unsigned TLh5Encoder::Lh5FillWindow() {
  constexpr unsigned end = FillStart + WindowSize;
  unsigned i = FillStart;
  unsigned held = 0;
  for (;;) {
    const auto n =
        static_cast<unsigned>(E.CoderReadUntilEnd(&Text[i], static_cast<int32_t>(end - i)));
    held += n;
    i += n;
    if (i == end) return held;
    Text[i++] = ' ';  // the read that found the end
    if (E.CoderInputUsedUp()) {
      std::fill(&Text[i], &Text[end], ' ');
      return held;
    }
  }
}

void TLh5Encoder::Run() {
  Remainder = static_cast<int16_t>(Lh5FillWindow());
  if (Remainder == 0) return;

  MatchPos = 0;
  MatchLen = 0;
  Lh5InsertNode();
  while (Remainder > 0) {
    const unsigned lastLen = MatchLen;
    const unsigned lastPos = MatchPos;
    Lh5GetNextMatch();
    if (static_cast<int>(MatchLen) > Remainder) MatchLen = static_cast<unsigned>(Remainder);
    if (MatchLen > lastLen || lastLen < Threshold) {
      Writer.Lh5Output(Text[Pos - 1], 0);
    } else {
      Writer.Lh5Output(lastLen + (256 - Threshold), (Pos - lastPos - 2) & (WindowSize - 1));
      for (unsigned k = 1; k < lastLen; ++k) Lh5GetNextMatch();
      if (static_cast<int>(MatchLen) > Remainder) MatchLen = static_cast<unsigned>(Remainder);
    }
  }
  Writer.Lh5SendBlock();
  Writer.Lh5PutBits(7, 0);
}

}  // namespace

void Lh5Encode(TCoderEngine& engine) {
  auto encoder = std::make_unique<TLh5Encoder>(engine);
  encoder->Run();
}
