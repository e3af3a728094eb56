#include "coding/MessageCipher.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "coding/Cast256.h"
#include "coding/MsgCompression.h"
#include "coding/Sha1.h"
#include "coding/WipeMemory.h"

namespace {

// Leading bytes of the compressed form that the key leaves out: the 4-byte
// header and the first two payload bytes.
constexpr std::size_t DroppedFormBytes = 6;

enum class Direction { Encipher, Decipher };

std::string RunCipher(std::string_view Data, std::string_view KeyText, Direction direction) {
  std::string text(Data);
  auto ctx = Cast256Create(KeyText);
  Cast256ResetChain(*ctx);
  if (direction == Direction::Encipher)
    Cast256EncryptBuffer(*ctx, text.data(), std::uint32_t(text.size()));
  else
    Cast256DecryptBuffer(*ctx, text.data(), std::uint32_t(text.size()));
  Cast256Free(std::move(ctx));
  return text;
}

}  // namespace

std::string DeriveKey(std::string_view Word) {
  auto hash = Sha1Create();
  Sha1Update(*hash, Word);
  TSha1Digest digest = Sha1Final(std::move(hash));

  std::string digits;
  for (std::uint32_t h : digest) digits += std::to_string(h);
  std::string key = std::to_string(digest[3]);
  WipeMemory(digest.data(), sizeof digest);

  // The compressor's tables stay with the thread: the frame decoder derives
  // five keys in a row, and every derivation would otherwise allocate and
  // clear them again.
  std::vector<std::uint8_t> form(digits.size() + DeflatedHeaderSize);
  const int length = G_Deflate(digits.data(), int(digits.size()), form.data(), KeyCompressionMode);
  const std::size_t end = std::size_t(length);
  std::string material(form.begin() + std::ptrdiff_t(std::min(DroppedFormBytes, end)),
                       form.begin() + std::ptrdiff_t(end));
  std::string result = EncryptText(material, key);

  WipeMemory(form.data(), form.size());
  WipeMemory(digits.data(), digits.size());
  WipeMemory(key.data(), key.size());
  WipeMemory(material.data(), material.size());
  return result;
}

std::string EncryptText(std::string_view Data, std::string_view KeyText) {
  return RunCipher(Data, KeyText, Direction::Encipher);
}

std::string DecryptText(std::string_view Data, std::string_view KeyText) {
  return RunCipher(Data, KeyText, Direction::Decipher);
}
