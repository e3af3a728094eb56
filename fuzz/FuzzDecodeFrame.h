#pragma once

// How the frame decoder's fuzz target reads its input, shared with the test
// that replays the inputs kept from fuzzing. The first byte chooses the road:
// even, the rest is taken as received symbol text (cut, Reed-Solomon, key
// trials); odd, the rest is taken as deciphered field text (the body after
// the eighth NUL given a fitting checksum) and sent under the network's key
// with a fitting checksum, so that the field split, the inner keys, the inner
// check, inflation (with the refusal of bodies that announce more than a
// message holds) and the time field are reached.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "coding/DecodeFrame.h"
#include "coding/FrameFormat.h"
#include "coding/MessageCipher.h"
#include "coding/TextRoutines.h"
#include "shared/ModemConst.h"

namespace fuzz_decode_frame {

inline const std::string NetworkWord = "fuzzing network key word, 32 byt";
inline const std::vector<std::string> Words = {"word zero", "word one"};

// Decodes the input (Size > 0) as the road of its first byte says; lets
// DecodeFrame's exceptions through.
inline TRxFrame DecodeInput(const std::uint8_t* Data, std::size_t Size) {
  static const std::string networkKey = DeriveKey(NetworkWord);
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
    if (body != std::string::npos) fields.insert(body, FrameCrc(fields.substr(body)));
    const std::string cipher = EncryptText(FrameCrc(fields) + fields, networkKey);
    symbols = std::string(FrameStartCut) + BytesToHex(cipher) + std::string(FrameEndCut);
  }
  return DecodeFrame(symbols, settings);
}

}  // namespace fuzz_decode_frame
