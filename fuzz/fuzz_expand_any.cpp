// Fuzzes TPackCoder.ExpandString on raw bytes: the header itself (magic,
// method code, archive type, lock) is fuzzed along with the coded bytes, so
// stored data, "NON", "CUS" without a handler and unknown codes are reached
// too. Inputs whose header asks for more than MaxFuzzExpanded are skipped: a
// tiny valid LH5 stream may legitimately expand to any size the header names.

#include "FuzzExpand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  if (size > 12 && (data[8] | data[9] << 8 | data[10] << 16 | uint32_t(data[11]) << 24) >
                       uint32_t(MaxFuzzExpanded))
    return 0;
  TPackCoder coder;
  coder.Key = size > 0 && (data[0] & 1) ? 0x01020304 : 0;
  ExpandTolerated(coder, in);
  return 0;
}
