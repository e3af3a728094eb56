// Fuzzes the expansion of LH5 containers.

#include "FuzzExpand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzExpand("LH5", data, size);
}
