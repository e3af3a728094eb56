/*
 * Looks up a symbol's run length by its position in the alphabet and appends runs of alternating
 * phase to a stream.
 */
#include "coding/RunLengths.h"

#include <stdexcept>
#include <string>

std::int32_t SymbolRunLength(char Symbol, std::uint8_t Protocol) {
  const std::size_t index = FrameSymbolAlphabet.find(Symbol);
  // 0 stands for both an unknown character and an unknown protocol, and AppendSymbolRun throws on
  // it.
  if (index == std::string_view::npos) return 0;
  switch (Protocol) {
    case ProtocolV20:
    case ProtocolV22:
      return RunLengthsV20[index];
    case ProtocolV21:
      return RunLengthsV21[index];
    default:
      return 0;
  }
}

void AppendSymbolRun(ByteArray& Stream, char Symbol, std::uint8_t Protocol, std::uint8_t& Phase) {
  const std::int32_t run = SymbolRunLength(Symbol, Protocol);
  if (run == 0)
    throw std::invalid_argument("no run for symbol '" + std::string(1, Symbol) + "' in protocol " +
                                std::to_string(Protocol));
  Stream.insert(Stream.end(), static_cast<std::size_t>(run), Phase);
  // Phase flips only after a successful append, so a throw leaves it as it was.
  Phase = Phase ? 0 : 1;
}
