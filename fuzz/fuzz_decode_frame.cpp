// Frame decoder on arbitrary input, read as FuzzDecodeFrame.h says. Decoding
// may refuse with an exception; it must never read or write out of bounds.
// The inputs kept in tests/coding/data/decode_frame-regressions start the
// corpus where a compressed body is reached, the refusal among them.

#include <cstddef>
#include <cstdint>
#include <exception>

#include "FuzzDecodeFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  try {
    const TRxFrame frame = fuzz_decode_frame::DecodeInput(Data, Size);
    (void)frame;
  } catch (const std::exception&) {
    // refused: a damaged or oversized compressed body, or a time field that is no number
  }
  return 0;
}
