// Fuzzes the encoders: every method must expand what it compressed. The
// first byte chooses the method (its value mod 3) and how often the rest is
// repeated (its value div 3, up to 86 copies, at most 64 KiB in all, each copy
// with one byte changed), so that inputs reach past the LH5 encoder's buffer
// slides. One method per run keeps runs short, and the fuzzer sees which
// method an input reached.

#include "settings/compress/TPackCoder.h"

#include <array>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr std::array methods = {TPackMethod::RLE, TPackMethod::LZH, TPackMethod::LH5};
  if (size < 2) return 0;
  const std::string piece(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string in;
  for (int copy = 0; copy <= data[0] / 3 && in.size() + piece.size() <= 65536; ++copy) {
    in += piece;
    in[in.size() - 1 - copy % piece.size()] ^= static_cast<char>(copy);
  }
  TPackCoder coder;
  std::string packed, back;
  coder.CompressString(in, methods[data[0] % 3], packed);
  coder.ExpandString(packed, back);
  if (back != in) std::abort();
  return 0;
}
