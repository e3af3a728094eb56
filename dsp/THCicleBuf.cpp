#include "dsp/THCicleBuf.h"

THCicleBuf::THCicleBuf(std::int32_t size) : Size(size), Items(static_cast<std::size_t>(size), 0.0) {}

void THCicleBuf::ThrowRange(std::int32_t Offset) const {
  throw ERangeError(std::to_string(Offset) + " is not within the valid range of " +
                    std::to_string(-Size) + ".." + std::to_string(Size));
}
