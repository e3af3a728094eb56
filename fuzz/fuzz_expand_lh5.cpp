// Fuzzes the expansion of LH5 containers.
//
// The decoder stops at the size the header names, up to MaxFuzzExpanded, and
// tiny streams reach it: the output goes to one stream kept for every run, its
// room made once for that size, which it never passes.

#include "FuzzExpand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TCappedOutput out(MaxFuzzExpanded);
  return FuzzExpandInto(out, "LH5", data, size);
}
