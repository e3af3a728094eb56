/*
 * Checks the Cast256 buffer cipher two ways: against published single-block vectors, and against a
 * chaining model rebuilt from the bare block cipher. In that model, after Cast256ResetChain the
 * register R holds E(0). Each whole 16-byte block goes out as E(P xor R) and becomes the next R,
 * and a final partial block is XORed with E(R). EncipherBlock gets the bare E(P) from a fresh
 * context. Encipher and Decipher reset first, as for a whole message.
 */
#include "coding/Cast256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <random>
#include <string>

namespace {

using Bytes = std::string;

// Two hex digits per byte. An odd trailing digit is skipped by the i + 1 bound, and std::stoi
// throws on a pair that is not hexadecimal.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Same seed, same bytes, so every test is repeatable; each byte is the low 8 bits of one mt19937
// draw.
Bytes RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(n, '\0');
  for (auto& b : out) b = static_cast<char>(rng());
  return out;
}

// A fresh context has R = 0, so its first whole block comes out as E(P):
// the bare block cipher.
Bytes EncipherBlock(std::string_view key, Bytes block) {
  auto ctx = Cast256Create(key);
  Cast256EncryptBuffer(*ctx, block.data(), 16);
  // The context is moved into Cast256Free, so ctx is not touched afterwards.
  Cast256Free(std::move(ctx));
  return block;
}

Bytes Encipher(std::string_view key, Bytes data) {
  auto ctx = Cast256Create(key);
  // Reset puts the register at E(0), the value the ZeroBlockAfterReset test pins down, instead of
  // a fresh context's zero.
  Cast256ResetChain(*ctx);
  Cast256EncryptBuffer(*ctx, data.data(), static_cast<std::uint32_t>(data.size()));
  Cast256Free(std::move(ctx));
  return data;
}

Bytes Decipher(std::string_view key, Bytes data) {
  auto ctx = Cast256Create(key);
  Cast256ResetChain(*ctx);
  Cast256DecryptBuffer(*ctx, data.data(), static_cast<std::uint32_t>(data.size()));
  Cast256Free(std::move(ctx));
  return data;
}

// b must be at least as long as a; the result keeps a's length.
Bytes Xor(Bytes a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(a[i] ^ b[i]);
  return a;
}

const Bytes Zero16(16, '\0');
const Bytes SomeKey = "a key text of any length";

}  // namespace

// Published test vectors: the zero block under keys of 128, 192 and 256 bits.
TEST(Cast256, PublishedVectors) {
  const struct {
    const char* key;
    const char* cipher;
  } cases[] = {
      {"2342bb9efa38542c0af75647f29f615d", "c842a08972b43d20836c91d1b7530f6b"},
      {"2342bb9efa38542cbed0ac83940ac298bac77a7717942863", "1b386c0210dcadcbdd0e41aa08a7a7e8"},
      {"2342bb9efa38542cbed0ac83940ac2988d7c47ce264908461cc1b5137ae6b604",
       "4f6a2038286897b9c9870136553317fa"},
  };
  for (const auto& c : cases) {
    const Bytes key = FromHex(c.key);
    const Bytes cipher = FromHex(c.cipher);
    EXPECT_EQ(EncipherBlock(key, Zero16), cipher) << c.key;
    // A fresh context again, so deciphering one block inverts the bare cipher back to the zero
    // block.
    auto ctx = Cast256Create(key);
    Bytes block = cipher;
    Cast256DecryptBuffer(*ctx, block.data(), 16);
    EXPECT_EQ(block, Zero16) << c.key;
  }
}

// Keys act as 32 bytes. 17 bytes plus 15 zeros equal the 17-byte key, a 40-byte key loses
// everything past byte 32, the empty key acts as 32 zeros, and an 18th byte changes the result.
TEST(Cast256, KeysArePaddedWithZerosAndCutAt32Bytes) {
  const Bytes key40 = RandomBytes(40, 1);
  const Bytes plain = RandomBytes(16, 2);
  const Bytes key17 = key40.substr(0, 17);
  EXPECT_EQ(EncipherBlock(key17, plain), EncipherBlock(key17 + Bytes(15, '\0'), plain));
  EXPECT_EQ(EncipherBlock(key40, plain), EncipherBlock(key40.substr(0, 32), plain));
  EXPECT_EQ(EncipherBlock("", plain), EncipherBlock(Bytes(32, '\0'), plain));
  EXPECT_NE(EncipherBlock(key17, plain), EncipherBlock(key40.substr(0, 18), plain));
}

TEST(Cast256, ZeroBlockAfterResetGivesEOfEOfZero) {
  const Bytes e0 = EncipherBlock(SomeKey, Zero16);
  EXPECT_EQ(Encipher(SomeKey, Zero16), EncipherBlock(SomeKey, e0));
}

// With nothing but a tail, the text is only XORed with E(R) = E(E(0)).
TEST(Cast256, TailAloneIsXoredWithEncipheredRegister) {
  const Bytes pad = EncipherBlock(SomeKey, EncipherBlock(SomeKey, Zero16));
  for (std::size_t len = 1; len <= 15; ++len) {
    const Bytes plain = RandomBytes(len, static_cast<unsigned>(len));
    EXPECT_EQ(Encipher(SomeKey, plain), Xor(plain, pad)) << "length " << len;
  }
}

TEST(Cast256, TailAfterBlocksUsesLastCipherBlock) {
  // 21 bytes: one whole block, then a 5-byte tail XORed with E of that block's cipher text.
  const Bytes plain = RandomBytes(16 + 5, 7);
  const Bytes cipher = Encipher(SomeKey, plain);
  const Bytes first =
      EncipherBlock(SomeKey, Xor(plain.substr(0, 16), EncipherBlock(SomeKey, Zero16)));
  EXPECT_EQ(cipher.substr(0, 16), first);
  EXPECT_EQ(cipher.substr(16), Xor(plain.substr(16), EncipherBlock(SomeKey, first)));
}

// 16 then 24 bytes, so the second call does one block plus an 8-byte tail, continuing from the
// register the first call left.
TEST(Cast256, RegisterCarriesOverToTheNextCall) {
  const Bytes plain = RandomBytes(40, 8);
  auto ctx = Cast256Create(SomeKey);
  Cast256ResetChain(*ctx);
  Bytes pieces = plain;
  Cast256EncryptBuffer(*ctx, pieces.data(), 16);
  Cast256EncryptBuffer(*ctx, pieces.data() + 16, 24);
  EXPECT_EQ(pieces, Encipher(SomeKey, plain));
}

TEST(Cast256, DecipheringRestoresEveryLength) {
  // Lengths around the 16-byte edge, plus 1000 (62 blocks and an 8-byte tail). The cipher text
  // never changes length.
  for (std::size_t len : {0, 1, 15, 16, 17, 31, 1000}) {
    const Bytes plain = RandomBytes(len, static_cast<unsigned>(100 + len));
    const Bytes cipher = Encipher(SomeKey, plain);
    ASSERT_EQ(cipher.size(), len);
    if (len > 0) {
      EXPECT_NE(cipher, plain) << "length " << len;
    }
    EXPECT_EQ(Decipher(SomeKey, cipher), plain) << "length " << len;
  }
}

TEST(Cast256, SharedPrefixGivesSharedWholeBlocks) {
  const Bytes prefix = RandomBytes(32, 9);
  const Bytes a = Encipher(SomeKey, prefix + "first ending");
  const Bytes b = Encipher(SomeKey, prefix + "another ending!!");
  EXPECT_EQ(a.substr(0, 32), b.substr(0, 32));
}

// Placement new into local storage lets the bytes be read after the destructor runs. The nonzero
// key and chain entries must come back as zeros in every byte of the object.
TEST(Cast256, DestroyedContextLeavesOnlyZeros) {
  alignas(TCast256Context) unsigned char storage[sizeof(TCast256Context)];
  auto* ctx = new (storage) TCast256Context;
  ctx->QuadKeys[3][2] = {17, 0xDEADBEEFu};
  ctx->Chain[5] = 0x42;
  ctx->~TCast256Context();
  for (unsigned char byte : storage) ASSERT_EQ(byte, 0);
}
