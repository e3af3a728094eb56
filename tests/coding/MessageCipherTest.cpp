// Key derivation and the message cipher: round trips over the tail lengths,
// the key's 32-byte cut, the chaining register's start at E(0), shared
// prefixes, and derivation that every station repeats exactly.

#include <gtest/gtest.h>

#include <string>

#include "coding/Cast256.h"
#include "coding/MessageCipher.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// One block enciphered with a fresh register (R = 0, so E(0 xor P) = E(P)).
std::string BlockCipher(const std::string& block, const std::string& key) {
  std::string b = block;
  auto ctx = Cast256Create(key);
  Cast256EncryptBuffer(*ctx, b.data(), 16);
  Cast256Free(std::move(ctx));
  return b;
}

TEST(MessageCipher, DecipheringRestoresEveryLength) {
  const std::string key = DeriveKey("R3ABC");
  std::string plain;
  for (int k = 0; k < 40; ++k) plain += char(0x30 + k * 7);
  for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 40u}) {
    const std::string text = plain.substr(0, length);
    const std::string cipher = EncryptText(text, key);
    EXPECT_EQ(cipher.size(), length);
    if (length > 0) {
      EXPECT_NE(cipher, text);
    }
    EXPECT_EQ(DecryptText(cipher, key), text) << length;
  }
}

TEST(MessageCipher, KeyIsCutOrPaddedTo32Bytes) {
  const std::string data = "group message body, three blocks and a tail";
  const std::string key40 = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  EXPECT_EQ(EncryptText(data, key40), EncryptText(data, key40.substr(0, 32)));
  EXPECT_NE(EncryptText(data, key40), EncryptText(data, key40.substr(0, 31)));
  const std::string key17 = key40.substr(0, 17);
  EXPECT_EQ(EncryptText(data, key17), EncryptText(data, key17 + std::string(15, '\0')));
  EXPECT_EQ(EncryptText(data, ""), EncryptText(data, std::string(32, '\0')));
}

TEST(MessageCipher, RegisterStartsAtTheEnciphermentOfZero) {
  const std::string key = "sync word 59123";
  const std::string zero(16, '\0');
  EXPECT_EQ(EncryptText(zero, key), BlockCipher(BlockCipher(zero, key), key));
}

TEST(MessageCipher, SharedPrefixSharesWholeBlocks) {
  const std::string key = DeriveKey("GROUP-7");
  const std::string prefix(40, 'p');
  const std::string a = EncryptText(prefix + "first ending", key);
  const std::string b = EncryptText(prefix + "other ending", key);
  EXPECT_EQ(a.substr(0, 32), b.substr(0, 32));
  EXPECT_NE(a.substr(32), b.substr(32));
}

// The steps from outside data: SHA-1 of "abc" is A9993E36 4706816A BA3E2571
// 7850C26C 9CD0D89D; the words as unsigned decimals (H0 and H2 have their top
// bit set) give 50 digits, whose mode-2 form (a dynamic block, worked out
// separately) loses its first six bytes and is enciphered under the text of H3.
TEST(MessageCipher, DeriveKeyFollowsItsSteps) {
  const unsigned char form[] = {0x32, 0x00, 0x00, 0x00, 0x1D, 0x00, 0x81, 0x01, 0xC3, 0x00, 0x71,
                                0x58, 0xD0, 0x3C, 0xE1, 0x02, 0x25, 0xDA, 0x7F, 0xA4, 0x2E, 0xD6,
                                0xC3, 0xEC, 0x5A, 0xC7, 0x55, 0x81, 0x43, 0xA6, 0x29, 0x05, 0x6E,
                                0xB4, 0x77, 0xE2, 0xA0, 0x76, 0xFD, 0xC8, 0x68, 0xFE, 0xD1, 0x03};
  const std::string material(reinterpret_cast<const char*>(form) + 6, sizeof form - 6);
  EXPECT_EQ(Hex(DeriveKey("abc")), Hex(EncryptText(material, "2018558572")));
}

TEST(MessageCipher, DerivedKeysAreRepeatable) {
  // Recorded from this implementation, whose mode-2 forms match the known
  // compressed forms; a change here breaks every key on the air.
  const struct {
    const char* word;
    const char* key;
  } recorded[] = {
      {"", "ea0a927f5b7948e6394e41f5f5bf769759543ca8183bec016dc43ceb54b33cd4f2ca76ffd7"},
      {"R3ABC", "0f89d715f183cb7c429c4c881f4df6c187052c34b3311773dcfa8c9c21d09c3a22a50f73"},
      {"\xcf\xf0\xe8\xe2\xe5\xf2",
       "32a99e65e7be23de595298276087f5142d2bc086fa1947cc64a2201793b62e5dba5a"},
  };
  for (const auto& r : recorded) {
    EXPECT_EQ(Hex(DeriveKey(r.word)), r.key) << r.word;
    EXPECT_EQ(DeriveKey(r.word), DeriveKey(r.word));
  }
  EXPECT_NE(DeriveKey("R3ABC"), DeriveKey("R3ABD"));
}

}  // namespace
