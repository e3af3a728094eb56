#include "coding/MsgCodeLengths.h"

#include <algorithm>
#include <utility>

#include "coding/MsgBinary.h"

using namespace MsgAlphabets;

namespace {

constexpr int MaxNodes = 2 * LiteralLengthSymbols;

// Scratch of one build: the heap of node numbers (from index 1), each node's
// depth, and the two nodes taken at every merge in merge order.
struct BuildScratch {
  std::array<std::int32_t, LiteralLengthSymbols + 1> Heap;
  std::array<std::int32_t, MaxNodes> Depth;
  std::array<std::int32_t, MaxNodes> Merged;
  int HeapSize = 0;
  int MergedCount = 0;
};

// Hoare quicksort of Heap[lo..hi] by frequency; its handling of equal keys
// decides the codes, so it is kept exactly as it stands.
void SortByFrequency(BuildScratch& w, const std::int32_t* freq, int lo, int hi) {
  int i;
  do {
    i = lo;
    int j = hi;
    const std::int32_t pivot = freq[w.Heap[(lo + hi) / 2]];
    do {
      while (freq[w.Heap[i]] < pivot) ++i;
      while (freq[w.Heap[j]] > pivot) --j;
      if (i <= j) {
        std::swap(w.Heap[i], w.Heap[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) SortByFrequency(w, freq, lo, j);
    lo = i;
  } while (i < hi);
}

bool Smaller(const BuildScratch& w, const std::int32_t* freq, int a, int b) {
  return freq[a] < freq[b] || (freq[a] == freq[b] && w.Depth[a] <= w.Depth[b]);
}

void SiftDownFromTop(BuildScratch& w, const std::int32_t* freq) {
  const int k = w.HeapSize;
  const std::int32_t v = w.Heap[1];
  int p = 1;
  int c = 2;
  while (c <= k) {
    if (c < k && Smaller(w, freq, w.Heap[c + 1], w.Heap[c])) ++c;
    if (Smaller(w, freq, v, w.Heap[c])) break;
    w.Heap[p] = w.Heap[c];
    p = c;
    c *= 2;
  }
  w.Heap[p] = v;
}

// Steps 1 and 2 of a build: the used symbols go on the heap; fewer than two
// get partners of frequency 1.
void CollectSymbols(CodeAlphabet& a, BuildScratch& w) {
  w.HeapSize = 0;
  a.MaxCode = -1;
  for (int s = 0; s < a.Size; ++s) {
    if (a.Freq[s] > 0) {
      w.Heap[++w.HeapSize] = s;
      w.Depth[s] = 0;
      a.MaxCode = s;
    } else {
      a.Len[s] = 0;
    }
  }
  if (w.HeapSize >= 2) return;
  int partner;
  if (w.HeapSize == 0) {
    a.Freq[0] = 1;
    w.Depth[0] = 0;
    w.Heap[++w.HeapSize] = 0;
    partner = 1;
    a.MaxCode = 1;
  } else if (w.Heap[1] == 0) {
    partner = 1;
    a.MaxCode = 1;
  } else {
    partner = 0;
  }
  a.Freq[partner] = 1;
  w.Depth[partner] = 0;
  w.Heap[++w.HeapSize] = partner;
}

// Builds the tree; Len[x] becomes the parent of every node x.
void MergeNodes(CodeAlphabet& a, BuildScratch& w) {
  std::int32_t* freq = a.Freq.data();
  int node = a.Size;
  w.MergedCount = 0;
  do {
    const int n = w.Heap[1];
    w.Heap[1] = w.Heap[w.HeapSize--];
    SiftDownFromTop(w, freq);
    const int m = w.Heap[1];
    w.Merged[w.MergedCount++] = n;
    w.Merged[w.MergedCount++] = m;
    a.Len[n] = a.Len[m] = node;
    freq[node] = freq[n] + freq[m];
    w.Depth[node] = std::max(w.Depth[n], w.Depth[m]) + 1;
    w.Heap[1] = node++;
    SiftDownFromTop(w, freq);
  } while (w.HeapSize != 1);
  a.Len[w.Heap[1]] = 0;
}

// Brings an over-deep tree to MaxLen: first the counts per length, then the
// lengths themselves, handed out from the least frequent leaves (merged
// first) upward.
int RepairLengths(CodeAlphabet& a, const BuildScratch& w, int overflow) {
  const int maxLen = a.MaxLen;
  do {
    int b = maxLen - 1;
    while (a.Count[b] == 0) --b;
    --a.Count[b];
    a.Count[b + 1] += 2;
    --a.Count[maxLen];
    overflow -= 2;
  } while (overflow > 0);

  int costChange = 0;
  int k = 0;
  for (int b = maxLen; b >= 1; --b) {
    for (int left = a.Count[b]; left > 0; --left) {
      while (w.Merged[k] >= a.Size) ++k;
      const int x = w.Merged[k++];
      costChange += (b - a.Len[x]) * a.Freq[x];
      a.Len[x] = b;
    }
  }
  return costChange;
}

}  // namespace

int BuildCodeLengths(CodeAlphabet& a) {
  BuildScratch w;
  CollectSymbols(a, w);
  SortByFrequency(w, a.Freq.data(), 1, w.HeapSize);
  MergeNodes(a, w);

  // The root's entry is 0, and walking the merges backwards reaches every
  // parent before its children.
  std::fill(a.Count.begin(), a.Count.end(), 0);
  int cost = 0;
  int overflow = 0;
  for (int k = w.MergedCount - 1; k >= 0; --k) {
    const int x = w.Merged[k];
    int length = a.Len[a.Len[x]] + 1;
    if (length > a.MaxLen) {
      length = a.MaxLen;
      ++overflow;
    }
    a.Len[x] = length;
    if (x < a.Size) {
      ++a.Count[length];
      cost += a.Freq[x] * length;
    }
  }
  if (overflow > 0) cost += RepairLengths(a, w, overflow);
  return cost;
}

void AssignCodes(CodeAlphabet& a) {
  std::array<std::uint32_t, MaxCodeBits + 1> next{};
  next[1] = 0;
  for (int length = 2; length <= a.MaxLen; ++length)
    next[length] = (next[length - 1] + std::uint32_t(a.Count[length - 1])) * 2;
  for (int s = 0; s < a.Size; ++s) {
    const int length = a.Len[s];
    if (length > 0) a.Freq[s] = std::int32_t(MsgBinary::ReverseBits(next[length]++, length));
  }
}

LengthList EncodeLengthList(const CodeAlphabet& a, bool literalList) {
  LengthList list;
  int maxCode = a.MaxCode;
  if (literalList && maxCode < 255) maxCode = 255;
  list.Lengths = maxCode + 1;

  auto append = [&list](int symbol, int extra) {
    list.Symbols[list.Entries] = std::uint8_t(symbol);
    list.Extra[list.Entries] = std::uint8_t(extra);
    ++list.Entries;
  };
  int previous = InitialPreviousLength;
  int i = 0;
  while (i < maxCode) {
    const int cur = a.Len[i];
    if (cur == previous && a.Len[i + 1] == cur) {
      const int limit = literalList && i + MaxRepeat <= maxCode ? i + MaxRepeat : list.Lengths;
      int j = i + 2;
      while (j < limit && a.Len[j] == cur) ++j;
      const int r = j - i;
      const int repeat = r == 2 ? 0 : r <= 4 ? 1 : r <= 8 ? 2 : r <= 16 ? 3 : 4;
      append(FirstRepeatSymbol + repeat, r - RepeatBase[repeat]);
      list.ExtraBits += RepeatExtra[repeat];
      i = j;
    } else {
      append(cur, 0);
      previous = cur;
      ++i;
    }
  }
  if (i == maxCode) append(a.Len[maxCode], 0);
  return list;
}

int CodeLengthCount(const CodeAlphabet& a) {
  int count = 6;
  for (int k = 0; k < CodeLengthSymbols; ++k)
    if (a.Len[CodeLengthOrder[k]] != 0) count = std::max(count, k + 1);
  return count;
}
