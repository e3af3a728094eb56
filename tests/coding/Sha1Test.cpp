/*
 * Checks the SHA-1 routines against known digests, including lengths around the padding boundary.
 * It also checks that splitting the input across several updates gives the same digest as one
 * update, and that destroying a context overwrites its storage with zeros. Every hash follows the
 * same order of calls: Sha1Create gives a context, Sha1Update feeds it any number of times, and
 * Sha1Final takes the context by move and returns the five 32-bit words.
 */
#include "coding/Sha1.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

namespace {

// One-shot digest: the whole message goes in through a single update, and the context is moved
// into Sha1Final, so it cannot be fed again afterwards.
TSha1Digest HashOf(std::string_view message) {
  auto ctx = Sha1Create();
  Sha1Update(*ctx, message);
  return Sha1Final(std::move(ctx));
}

// Byte i holds i modulo 256. Lengths 55 and 56 straddle the padding rule: 55 bytes plus the 0x80
// byte plus 8 length bytes fill exactly one 64-byte block, while 56 needs a second block.
std::string CountingBytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i);
  return s;
}

// 56 bytes long, so after padding it takes two blocks.
const std::string TwoBlockMessage = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

}  // namespace

// Digests from the standard's examples and, for the padding boundaries
// (bytes 0, 1, 2, ... of the given length), from an independent SHA-1.
TEST(Sha1, KnownAnswers) {
  const struct {
    std::string message;
    TSha1Digest digest;
  } cases[] = {
      {"", {0xDA39A3EEu, 0x5E6B4B0Du, 0x3255BFEFu, 0x95601890u, 0xAFD80709u}},
      {"abc", {0xA9993E36u, 0x4706816Au, 0xBA3E2571u, 0x7850C26Cu, 0x9CD0D89Du}},
      {TwoBlockMessage, {0x84983E44u, 0x1C3BD26Eu, 0xBAAE4AA1u, 0xF95129E5u, 0xE54670F1u}},
      {std::string(1000000, 'a'),
       {0x34AA973Cu, 0xD4C4DAA4u, 0xF61EEB2Bu, 0xDBAD2731u, 0x6534016Fu}},
      {CountingBytes(55), {0x8AE2D467u, 0x29CFE68Fu, 0xF927AF5Eu, 0xEC9C7D1Bu, 0x66D65AC2u}},
      {CountingBytes(56), {0x636E2EC6u, 0x98DAC903u, 0x498E648Bu, 0xD2F3AF64u, 0x1D3C88CBu}},
      {CountingBytes(63), {0x6D942DA0u, 0xC4392B12u, 0x3528F290u, 0x5C713A3Cu, 0xE28364BDu}},
      {CountingBytes(64), {0xC6138D51u, 0x4FFA2135u, 0xBFCE0ED0u, 0xB8FAC656u, 0x69917EC7u}},
      {CountingBytes(65), {0x69BD728Au, 0xD6E13CD7u, 0x6FF19751u, 0xFDE427B0u, 0x0E395746u}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HashOf(c.message), c.digest) << "length " << c.message.size();
}

// Splitting the message over several updates must not change the digest,
// wherever the cut falls relative to the 64-byte blocks.
TEST(Sha1, UpdatesInPiecesMatchOneUpdate) {
  // 56 + 56 + 4 = 116 bytes, and cut runs 0..116 inclusive, so the first or the second update is
  // empty at the two ends.
  const std::string message = TwoBlockMessage + TwoBlockMessage + "tail";
  const TSha1Digest whole = HashOf(message);
  for (std::size_t cut = 0; cut <= message.size(); ++cut) {
    auto ctx = Sha1Create();
    Sha1Update(*ctx, std::string_view(message).substr(0, cut));
    Sha1Update(*ctx, std::string_view(message).substr(cut));
    EXPECT_EQ(Sha1Final(std::move(ctx)), whole) << "cut at " << cut;
  }
  auto ctx = Sha1Create();
  // The pointer-and-length overload, fed one byte at a time, so every block is assembled from
  // single bytes.
  for (char ch : message) Sha1Update(*ctx, &ch, 1);
  EXPECT_EQ(Sha1Final(std::move(ctx)), whole);
}

TEST(Sha1, DestroyedContextLeavesOnlyZeros) {
  // Raw storage with placement new lets the test read the bytes after the destructor has run.
  alignas(TSha1Context) unsigned char storage[sizeof(TSha1Context)];
  auto* ctx = new (storage) TSha1Context;
  ctx->H[0] = 0x67452301u;
  // 15 bytes, less than one 64-byte block.
  Sha1Update(*ctx, "secret key word");
  ctx->~TSha1Context();
  for (unsigned char byte : storage) ASSERT_EQ(byte, 0);
}
