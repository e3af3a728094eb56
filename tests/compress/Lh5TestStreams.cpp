/*
 * Writes LH5 blocks from explicitly given code lengths and reads the items back out of a packed
 * stream, with both sides taking their codes from CanonicalCodes so that they agree by
 * construction. PutLh5Block sends the item count, the T lengths, the C lengths coded with T, the P
 * lengths, and then each item's C code, followed for matches by a position class and its low bits.
 * ReadLh5Items repeats that order block after block, rebuilding the three tables at the start of
 * each block, until the items account for the requested byte count.
 */
#include "Lh5TestStreams.h"

#include <map>
#include <stdexcept>

namespace packtest {

namespace {

// Assigns codes in order of length and then symbol. For lengths {3,3,2,1}: length 1 gives symbol 3
// code 0, length 2 gives symbol 2 code 10, and length 3 gives symbols 0 and 1 codes 110 and 111.
std::vector<unsigned> CanonicalCodes(const std::vector<int>& len) {
  std::vector<unsigned> code(len.size(), 0);
  unsigned next = 0;
  for (int k = 1; k <= 16; ++k) {
    for (size_t s = 0; s < len.size(); ++s)
      if (len[s] == k) code[s] = next++;
    next <<= 1;
  }
  return code;
}

// A one-symbol table sends no bits; the reader's Decode returns Single without reading any.
void PutCode(TBitWriter& w, const TLh5Table& table, unsigned symbol) {
  if (table.Single) return;
  const auto codes = CanonicalCodes(table.Lengths);
  w.Put(table.Lengths.at(symbol), codes.at(symbol));
}

// After the length of index `special`, a 2-bit count of up to three following zero lengths is
// skipped; passing -1 turns this off. An empty-count header followed by the symbol encodes the
// one-symbol form.
void PutPtLengths(TBitWriter& w, const TLh5Table& t, int nbit, int special) {
  if (t.Single) {
    w.Put(nbit, 0);
    w.Put(nbit, *t.Single);
    return;
  }
  const auto& len = t.Lengths;
  w.Put(nbit, static_cast<unsigned>(len.size()));
  for (size_t i = 0; i < len.size();) {
    const int k = len[i++];
    if (k <= 6)
      w.Put(3, static_cast<unsigned>(k));
    else
      w.Put(k - 3, (1u << (k - 3)) - 2);  // k - 4 ones and a zero
    if (static_cast<int>(i) == special) {
      unsigned z = 0;
      while (z < 3 && i < len.size() && len[i] == 0) {
        ++i;
        ++z;
      }
      w.Put(2, z);
    }
  }
}

// T symbols 0, 1 and 2 encode zero runs of 1, 3 to 18 (4 extra bits) and 20 to 531 (9 extra bits);
// any other T symbol is a length plus 2. A run of 19 is therefore sent as 18 followed by a single
// zero.
void PutCLengths(TBitWriter& w, const TLh5Table& t, const TLh5Table& c) {
  if (c.Single) {
    w.Put(9, 0);
    w.Put(9, *c.Single);
    return;
  }
  const auto& len = c.Lengths;
  w.Put(9, static_cast<unsigned>(len.size()));
  for (size_t i = 0; i < len.size();) {
    if (len[i] != 0) {
      PutCode(w, t, static_cast<unsigned>(len[i++] + 2));
      continue;
    }
    size_t run = 0;
    while (i + run < len.size() && len[i + run] == 0) ++run;
    if (run >= 20) {
      run = std::min<size_t>(run, 531);
      PutCode(w, t, 2);
      w.Put(9, static_cast<unsigned>(run - 20));
    } else if (run >= 3) {
      run = std::min<size_t>(run, 18);
      PutCode(w, t, 1);
      w.Put(4, static_cast<unsigned>(run - 3));
    } else {
      run = 1;
      PutCode(w, t, 0);
    }
    i += run;
  }
}

class TReader {
 public:
  explicit TReader(const std::string& s) : S(s) {}

  // Bits are read most significant first, and reads past the end yield zeros.
  unsigned Get(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i, ++Bit) {
      const size_t byte = Bit / 8;
      const unsigned b =
          byte < S.size() ? (static_cast<unsigned char>(S[byte]) >> (7 - Bit % 8)) & 1 : 0;
      v = (v << 1) | b;
    }
    return v;
  }

  struct TCode {
    std::optional<unsigned> Single;
    std::map<std::pair<int, unsigned>, unsigned> Codes;
  };

  // The bits are tried at each length from 1 to 16. Because canonical codes are prefix-free, the
  // first (length, value) pair found is the symbol; if none is found within 16 bits, an exception
  // is thrown.
  unsigned Decode(const TCode& c) {
    if (c.Single) return *c.Single;
    unsigned v = 0;
    for (int len = 1; len <= 16; ++len) {
      v = (v << 1) | Get(1);
      const auto it = c.Codes.find({len, v});
      if (it != c.Codes.end()) return it->second;
    }
    throw std::runtime_error("no code");
  }

  static TCode Make(const std::vector<int>& len) {
    TCode c;
    const auto codes = CanonicalCodes(len);
    for (size_t s = 0; s < len.size(); ++s)
      if (len[s] != 0) c.Codes[{len[s], codes[s]}] = static_cast<unsigned>(s);
    return c;
  }

  TCode PtLengths(int nn, int nbit, int special) {
    const unsigned n = Get(nbit);
    if (n == 0) return {Get(nbit), {}};
    // The vector has spare room for a count larger than nn and for the 2-bit skip; it is cut to nn
    // afterwards.
    std::vector<int> len(std::max<unsigned>(n, nn) + 3, 0);
    for (unsigned i = 0; i < n;) {
      int k = static_cast<int>(Get(3));
      if (k == 7)
        while (Get(1) == 1) ++k;
      len[i++] = k;
      if (static_cast<int>(i) == special) i += Get(2);
    }
    len.resize(nn);
    return Make(len);
  }

  TCode CLengths(const TCode& t) {
    const unsigned n = Get(9);
    if (n == 0) return {Get(9), {}};
    // Run symbols only advance i, because the slots they skip are already zero. Through `at`, a
    // literal length beyond 510 throws.
    std::vector<int> len(510, 0);
    for (unsigned i = 0; i < n;) {
      const unsigned s = Decode(t);
      if (s == 0)
        i += 1;
      else if (s == 1)
        i += Get(4) + 3;
      else if (s == 2)
        i += Get(9) + 20;
      else
        len.at(i++) = static_cast<int>(s) - 2;
    }
    return Make(len);
  }

 private:
  const std::string& S;
  size_t Bit = 0;
};

}  // namespace

void PutLh5Block(TBitWriter& w, const TLh5Table& t, const TLh5Table& c, const TLh5Table& p,
                 const std::vector<TLh5Item>& items) {
  w.Put(16, static_cast<unsigned>(items.size()));
  PutPtLengths(w, t, 5, 3);
  PutCLengths(w, t, c);
  PutPtLengths(w, p, 4, -1);
  for (const auto& item : items) {
    PutCode(w, c, item.Symbol);
    if (item.Symbol < 256) continue;
    unsigned cls = 0;
    // The class is the bit count of Position. For Position 5 (101) the class is 3, and its 2 low
    // bits 01 follow; the top bit is implied, so the reader rebuilds 4 + 1. Classes 0 and 1 carry
    // no extra bits.
    for (unsigned v = item.Position; v != 0; v >>= 1) ++cls;
    PutCode(w, p, cls);
    if (cls > 1) w.Put(static_cast<int>(cls) - 1, item.Position);
  }
}

std::vector<TLh5Item> ReadLh5Items(const std::string& stream, size_t bytes, size_t* blocks) {
  TReader r(stream);
  std::vector<TLh5Item> items;
  size_t produced = 0;
  while (produced < bytes) {
    unsigned count = r.Get(16);
    if (blocks) ++*blocks;
    const auto t = r.PtLengths(19, 5, 3);
    const auto c = r.CLengths(t);
    const auto p = r.PtLengths(14, 4, -1);
    // Reading can stop partway through a block once the byte count is reached; a match counts
    // Symbol - 253 bytes.
    for (; count > 0 && produced < bytes; --count) {
      const unsigned s = r.Decode(c);
      if (s < 256) {
        items.push_back({s, 0});
        ++produced;
        continue;
      }
      const unsigned cls = r.Decode(p);
      const unsigned pos = cls <= 1 ? cls : (1u << (cls - 1)) + r.Get(static_cast<int>(cls) - 1);
      items.push_back({s, pos});
      produced += s - 253;
    }
  }
  return items;
}

}  // namespace packtest
