// Frame decoder on arbitrary input. The first byte chooses the road: even,
// the rest is taken as received symbol text (cut, Reed-Solomon, key trials);
// odd, the rest is taken as deciphered field text (the body after the eighth
// NUL given a fitting checksum) and sent under the network's key with a
// fitting checksum, so that the field split, the inner keys, the inner check,
// inflation and the time field are reached. Decoding may refuse with an
// exception; it must never read or write out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "coding/DecodeFrame.h"
#include "coding/FrameFormat.h"
#include "coding/MessageCipher.h"
#include "coding/TextRoutines.h"
#include "shared/ModemConst.h"

namespace {

const std::string NetworkWord = "fuzzing network key word, 32 byt";
const std::vector<std::string> Words = {"word zero", "word one"};

// The decoder takes room for as many bytes as a compressed body announces
// (up to 2^31 - 1) before expanding it; inputs whose body announces more than
// this are skipped, so that runs are spent decoding, not allocating. The
// expansion itself has a fuzz target of its own.
constexpr long MaxInflated = 1 << 20;  // bytes

// Whether the fields text (header field second, body after the eighth NUL at
// body) marks its body compressed and announces more than MaxInflated.
bool AnnouncesTooMuch(const std::string& fields, std::size_t body) {
  const std::size_t header = fields.find('\0') + 1;
  if (header + 1 >= body || fields[header + 1] != 'C' || fields.size() < body + 4) return false;
  const auto* h = reinterpret_cast<const std::uint8_t*>(fields.data() + body);
  const auto announced = std::int32_t(std::uint32_t(h[0]) | std::uint32_t(h[1]) << 8 |
                                      std::uint32_t(h[2]) << 16 | std::uint32_t(h[3]) << 24);
  return std::labs(long(announced)) > MaxInflated;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const std::string networkKey = DeriveKey(NetworkWord);
  if (Size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  TRxFrameSettings settings;
  settings.Protocol = (Data[0] & 2) ? ProtocolV22 : ProtocolV20;
  settings.BuiltInKeyWord2 = NetworkWord;
  settings.GroupText = "Group";
  settings.CallSignText = "UA9XYZ";
  settings.GroupIndex = Data[0] >> 6;  // past the end of the lists for 2 and 3
  settings.CallSignIndex = (Data[0] >> 4) & 3;
  settings.GroupWords = Words;
  settings.CallSignWords = Words;
  std::string symbols = rest;
  if (Data[0] & 1) {
    settings.Protocol = ProtocolV20;
    std::string fields = rest;
    std::size_t body = 0;
    for (int nul = 0; nul < FrameFieldCount && body != std::string::npos; ++nul)
      if ((body = fields.find('\0', body)) != std::string::npos) ++body;
    if (body != std::string::npos) {
      if (AnnouncesTooMuch(fields, body)) return 0;
      fields.insert(body, FrameCrc(fields.substr(body)));
    }
    const std::string cipher = EncryptText(FrameCrc(fields) + fields, networkKey);
    symbols = std::string(FrameStartCut) + BytesToHex(cipher) + std::string(FrameEndCut);
  }
  try {
    const TRxFrame frame = DecodeFrame(symbols, settings);
    (void)frame;
  } catch (const std::exception&) {
    // refused: a damaged compressed body or a time field that is no number
  }
  return 0;
}
