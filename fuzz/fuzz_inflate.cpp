// Feeds arbitrary compressed forms to the decoder: it must stay inside its
// buffers and either expand the form or raise a codec error. Forms that do
// expand are compressed again and must come back unchanged.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "coding/MsgCompression.h"

namespace {

constexpr int MaxExpanded = 1 << 24;  // bytes; keeps each run's memory bounded
constexpr int MaxRecompressed = 1 << 16;

void CheckRoundTrip(const std::vector<std::uint8_t>& text, std::uint8_t modeSeed) {
  const CompressionMode mode = CompressionMode(modeSeed % 5);
  std::vector<std::uint8_t> form(text.size() + DeflatedHeaderSize);
  const int length = G_Deflate(text.data(), int(text.size()), form.data(), mode);
  if (length < DeflatedHeaderSize || std::size_t(length) > form.size()) __builtin_trap();
  std::vector<std::uint8_t> back(text.size());
  if (G_Inflate(form.data(), length, back.data()) != int(text.size()) || back != text)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > std::size_t(MaxExpanded)) return 0;
  try {
    const int length = G_GetInflatedLength(data, int(size));
    if (length > MaxExpanded) return 0;
    std::vector<std::uint8_t> text(static_cast<std::size_t>(length));
    if (G_Inflate(data, int(size), text.data()) != length) __builtin_trap();
    if (length <= MaxRecompressed) CheckRoundTrip(text, size > 4 ? data[4] : 0);
  } catch (const std::runtime_error&) {
    // A damaged form, reported as it should be.
  }
  return 0;
}
