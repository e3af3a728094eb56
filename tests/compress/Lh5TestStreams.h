#pragma once
// Hand-made LH5 streams and a plain reader of the items in one, written from
// the stream format alone: code lengths are given explicitly, codes are the
// canonical ones, and reading walks codes bit by bit with no tables. The
// decoder is checked against streams made here, the encoder's choices
// against what the reader finds.

#include "PackTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace packtest {

// One table of a block: the lengths (symbol i has length Lengths[i], the
// count sent is Lengths.size()), or the one-symbol form.
struct TLh5Table {
  std::vector<int> Lengths;
  std::optional<unsigned> Single;
};

struct TLh5Item {
  unsigned Symbol;        // C symbol: byte, or 253 + match length
  unsigned Position = 0;  // distance - 1 of a match
  bool operator==(const TLh5Item&) const = default;
};

// Writes one block: symbol count, T, C and P tables, the items.
void PutLh5Block(TBitWriter& w, const TLh5Table& t, const TLh5Table& c, const TLh5Table& p,
                 const std::vector<TLh5Item>& items);

// Reads the items of a stream until they describe `bytes` bytes; counts the
// blocks read when asked.
std::vector<TLh5Item> ReadLh5Items(const std::string& stream, size_t bytes,
                                   size_t* blocks = nullptr);

inline TLh5Item Literal(char c) { return {static_cast<unsigned char>(c), 0}; }
inline TLh5Item Match(unsigned length, unsigned distance) { return {length + 253, distance - 1}; }

}  // namespace packtest
