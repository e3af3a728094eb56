// Fuzzes the encoders: every method must expand what it compressed. The
// first byte chooses the method (its value mod 3); for LH5 it also says how
// often the rest is repeated (its value div 3, up to 86 copies, each with one
// byte changed), so that inputs reach two slides of the LH5 encoder's window
// (after 7,936 and 16,128 bytes) and its 8 KiB buffers. RLE and LZH take the
// rest once: their windows turn within the longest input, and longer inputs
// only cost them time. One method per run keeps runs short, and the fuzzer
// sees which method an input reached.

#include "settings/compress/TPackCoder.h"

#include <array>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr std::array methods = {TPackMethod::RLE, TPackMethod::LZH, TPackMethod::LH5};
  constexpr std::size_t maxText = 20 * 1024;  // bytes
  if (size < 2) return 0;
  const TPackMethod method = methods[data[0] % 3];
  const std::string piece(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int copies = method == TPackMethod::LH5 ? data[0] / 3 + 1 : 1;
  std::string in;
  for (int copy = 0; copy < copies && in.size() + piece.size() <= maxText; ++copy) {
    in += piece;
    in[in.size() - 1 - copy % piece.size()] ^= static_cast<char>(copy);
  }
  TPackCoder coder;
  std::string packed, back;
  coder.CompressString(in, method, packed);
  coder.ExpandString(packed, back);
  if (back != in) std::abort();
  return 0;
}
