// Fuzzes the encoders: every method must expand what it compressed. The
// first byte repeats the rest up to 256 times, at most 64 KiB in all (each
// copy with one byte changed), so that inputs reach past the LH5 encoder's
// buffer slides.

#include "settings/compress/TPackCoder.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string piece(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string in;
  for (int copy = 0; copy <= data[0] && in.size() + piece.size() <= 65536; ++copy) {
    in += piece;
    in[in.size() - 1 - copy % piece.size()] ^= static_cast<char>(copy);
  }
  TPackCoder coder;
  for (auto method : {TPackMethod::RLE, TPackMethod::LZH, TPackMethod::LH5}) {
    std::string packed, back;
    coder.CompressString(in, method, packed);
    coder.ExpandString(packed, back);
    if (back != in) std::abort();
  }
  return 0;
}
