#pragma once

// A fixed-length ring of double samples addressed by a signed offset from the
// newest one. The FIR band filters and the Hilbert transformer keep their
// input history in it.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Raised for an offset outside -Size..Size; the text matches the run-time's
// range-check message: "36 is not within the valid range of -35..35".
class ERangeError : public std::out_of_range {
 public:
  explicit ERangeError(const std::string& message) : std::out_of_range(message) {}
};

class THCicleBuf {
 public:
  // All items 0; std::invalid_argument for a size below 1.
  explicit THCicleBuf(std::int32_t size);

  // Stores X as the newest item.
  void Put(double X) {
    if (++Pos == Size) Pos = 0;
    Items[Pos] = X;
  }

  // Offset 0 is the newest item, -k the one stored k puts before it, +k the
  // same item as -(Size - k) (so +1 is the oldest); +-Size give the newest.
  double Get(std::int32_t Offset) const {
    if (Offset > Size || Offset < -Size) ThrowRange(Offset);
    std::int32_t i = Offset + Pos;
    if (i >= Size) i -= Size;
    if (i < 0) i += Size;
    return Items[i];
  }

  std::int32_t Size;          // number of items, at least 1
  std::int32_t Pos = 0;       // index of the newest item in Items
  std::vector<double> Items;  // the ring; never-written items read as 0

 private:
  [[noreturn]] void ThrowRange(std::int32_t Offset) const;
};
