// Feeds arbitrary compressed forms to the decoder: it must stay inside its
// buffers and either expand the form or raise a codec error. Forms that do
// expand are compressed again and must come back unchanged.

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "coding/MsgCompression.h"
#include "shared/ModemConst.h"

namespace {

// Forms that announce more are skipped, as the frame decoder refuses them
// unexpanded. 4 MiB still lets a single match take the longest length there
// is (2,097,296 bytes) at any distance.
constexpr int MaxExpanded = static_cast<int>(MaxMessageBytes);  // bytes
constexpr int MaxRecompressed = 1 << 16;

// The room for the expanded text, allocated once and poisoned but for the
// bytes the current form announces: AddressSanitizer reports every access past
// them as it would for a buffer of exactly that size, and no run pays for
// allocating and clearing megabytes that a damaged form never reaches.
class TextRoom {
 public:
  TextRoom() : Bytes(std::make_unique_for_overwrite<std::uint8_t[]>(MaxExpanded)) {
    ASAN_POISON_MEMORY_REGION(Bytes.get(), MaxExpanded);
  }

  // The first size bytes, open until the returned guard goes.
  auto Open(std::size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(Bytes.get(), size);
    auto close = [size](std::uint8_t* p) { ASAN_POISON_MEMORY_REGION(p, size); };
    return std::unique_ptr<std::uint8_t, decltype(close)>(Bytes.get(), close);
  }

 private:
  std::unique_ptr<std::uint8_t[]> Bytes;
};

void CheckRoundTrip(std::span<const std::uint8_t> text, std::uint8_t modeSeed) {
  const CompressionMode mode = CompressionMode(modeSeed % 5);
  std::vector<std::uint8_t> form(text.size() + DeflatedHeaderSize);
  const int length = G_Deflate(text.data(), int(text.size()), form.data(), mode);
  if (length < DeflatedHeaderSize || std::size_t(length) > form.size()) __builtin_trap();
  std::vector<std::uint8_t> back(text.size());
  if (G_Inflate(form.data(), length, back.data()) != int(text.size()) ||
      !std::equal(back.begin(), back.end(), text.begin()))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TextRoom room;
  if (size > std::size_t(MaxExpanded)) return 0;
  try {
    const int length = G_GetInflatedLength(data, int(size));
    if (length > MaxExpanded) return 0;
    const auto text = room.Open(std::size_t(length));
    if (G_Inflate(data, int(size), text.get()) != length) __builtin_trap();
    if (length <= MaxRecompressed)
      CheckRoundTrip({text.get(), std::size_t(length)}, size > 4 ? data[4] : 0);
  } catch (const std::runtime_error&) {
    // A damaged form, reported as it should be.
  }
  return 0;
}
