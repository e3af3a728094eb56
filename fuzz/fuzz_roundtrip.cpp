// Fuzzes the encoders: every method must expand what it compressed. The
// first byte chooses the method (its value mod 3) and how often the rest is
// repeated (its value div 3, up to 86 copies, each with one byte changed), up
// to the length at which the method's windows and buffers have turned twice;
// longer texts only repeat what these reach, at the encoders' cost per byte.
// One method per run keeps runs short, and the fuzzer sees which method an
// input reached.

#include "settings/compress/TPackCoder.h"

#include <array>
#include <cstdlib>
#include <string>

namespace {

struct MethodRun {
  TPackMethod Method;
  std::size_t MaxText;  // bytes
};

constexpr std::array<MethodRun, 3> Methods = {{
    {TPackMethod::RLE, 20 * 1024},  // the coders' 8 KiB buffers
    {TPackMethod::LZH, 8 * 1024},   // its 4 KiB window loses its first strings from 4,096 on
    {TPackMethod::LH5, 20 * 1024},  // its window slides after 7,936 and 16,128 bytes
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const MethodRun& run = Methods[data[0] % 3];
  const std::string piece(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string in;
  in.reserve(run.MaxText);  // grown copy by copy, it would be moved as often
  for (int copy = 0; copy <= data[0] / 3 && in.size() + piece.size() <= run.MaxText; ++copy) {
    in += piece;
    in[in.size() - 1 - copy % piece.size()] ^= static_cast<char>(copy);
  }
  TPackCoder coder;
  std::string packed, back;
  coder.CompressString(in, run.Method, packed);
  coder.ExpandString(packed, back);
  if (back != in) std::abort();
  return 0;
}
