// Fuzzes the expansion of RLE containers.

#include "FuzzExpand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzExpand("RLE", data, size);
}
