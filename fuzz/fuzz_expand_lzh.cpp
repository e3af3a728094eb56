// Fuzzes the expansion of LZH containers.

#include "FuzzExpand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzExpand("LZH", data, size);
}
