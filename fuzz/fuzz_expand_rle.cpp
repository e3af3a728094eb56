// Fuzzes the expansion of RLE containers.
//
// The RLE decoder runs until its input ends, whatever size the header names,
// and every marker pair of its stream stands for up to 254 bytes: a 4 KiB
// input expands to half a megabyte. Grown run after run in a fresh string,
// that output cost a third of the target's time in mapping and unmapping
// memory. The output goes instead to one stream kept for every run, its room
// made once, and stops at MaxRleExpanded: 32 turns of the coder's 8 KiB output
// buffer. The 4 KiB inputs reach 63 turns at most, which the fuzzer's
// hit-count classes put in the class of 32 to 127: the cap hides no class.

#include "FuzzExpand.h"

namespace {

constexpr int32_t MaxRleExpanded = 32 * TCoderEngine::BufferSize;  // bytes

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TCappedOutput out(MaxRleExpanded);
  return FuzzExpandInto(out, "RLE", data, size);
}
