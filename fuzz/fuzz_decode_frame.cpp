// Frame decoder on arbitrary input, read as FuzzDecodeFrame.h says. Decoding
// may refuse with an exception; it must never read or write out of bounds.
// The inputs kept in tests/coding/data/decode_frame-regressions start the
// corpus where a compressed body is reached, the refusal among them.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "FuzzDecodeFrame.h"

namespace {

// A body that announces up to a whole message is given room for all of it
// and expanded; inputs announcing more than this but no more than a
// message are skipped, so that runs are spent decoding rather than zeroing
// megabytes. Larger announcements still run: they reach the refusal, which
// takes no memory.
constexpr std::int64_t MaxExpanded = 1 << 20;  // bytes

// Whether the input takes the field road to a compressed body (header field
// second, its second letter "C") that announces a length in the skipped
// range.
bool AnnouncesALargeMessage(const std::uint8_t* Data, std::size_t Size) {
  if (!(Data[0] & 1)) return false;
  const std::string_view fields(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  std::size_t body = 0;
  for (int nul = 0; nul < FrameFieldCount; ++nul) {
    body = fields.find('\0', body);
    if (body == std::string_view::npos) return false;
    ++body;
  }
  const std::size_t header = fields.find('\0') + 1;
  if (header + 1 >= body || fields[header + 1] != 'C' || fields.size() < body + 4) return false;
  const auto* h = reinterpret_cast<const std::uint8_t*>(fields.data() + body);
  const auto announced = static_cast<std::int32_t>(std::uint32_t(h[0]) | std::uint32_t(h[1]) << 8 |
                                                   std::uint32_t(h[2]) << 16 |
                                                   std::uint32_t(h[3]) << 24);
  return announced > MaxExpanded && announced <= static_cast<std::int64_t>(MaxMessageBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0 || AnnouncesALargeMessage(Data, Size)) return 0;
  try {
    const TRxFrame frame = fuzz_decode_frame::DecodeInput(Data, Size);
    (void)frame;
  } catch (const std::exception&) {
    // refused: a damaged or oversized compressed body, or a time field that is no number
  }
  return 0;
}
