/*
 * Builds the ring and its range error. CheckedSize rejects a size below 1 before the vector is
 * made, and ThrowRange writes the offset and the bounds -Size..Size into the message.
 */
#include "dsp/THCicleBuf.h"

namespace {

std::size_t CheckedSize(std::int32_t size) {
  if (size < 1) throw std::invalid_argument("ring size " + std::to_string(size) + " is below 1");
  return static_cast<std::size_t>(size);
}

}  // namespace

THCicleBuf::THCicleBuf(std::int32_t size) : Size(size), Items(CheckedSize(size), 0.0) {}

void THCicleBuf::ThrowRange(std::int32_t Offset) const {
  throw ERangeError(std::to_string(Offset) + " is not within the valid range of " +
                    std::to_string(-Size) + ".." + std::to_string(Size));
}
