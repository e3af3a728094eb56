/*
 * Computes SHA-1 over data given in pieces: Sha1Update gathers bytes into a 64-byte block,
 * compresses each full block and keeps a 64-bit bit count in two words; Sha1Final pads, adds that
 * count and returns the five chaining words before freeing the context.
 */
#include "coding/Sha1.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "coding/BigEndian.h"
#include "coding/WipeMemory.h"

namespace {

// One 80-step compression of Ctx.Block into the chaining words. The block is
// zero-filled afterwards so that no message bytes linger in the context.
void Compress(TSha1Context& ctx) {
  std::uint32_t* w = ctx.W;
  for (int t = 0; t < 16; ++t) w[t] = LoadBigEndian(ctx.Block + 4 * t);
  for (int t = 16; t < 80; ++t) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

  std::uint32_t a = ctx.H[0], b = ctx.H[1], c = ctx.H[2], d = ctx.H[3], e = ctx.H[4];
  for (int t = 0; t < 80; ++t) {
    std::uint32_t f, k;
    // Each 20-round group has its own function and constant: choose, parity, majority, then parity
    // again.
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const std::uint32_t temp = std::rotl(a, 5) + f + e + w[t] + k;
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = temp;
  }
  ctx.H[0] += a;
  ctx.H[1] += b;
  ctx.H[2] += c;
  ctx.H[3] += d;
  ctx.H[4] += e;
  std::memset(ctx.Block, 0, sizeof ctx.Block);
}

void AddBitCount(TSha1Context& ctx, std::uint32_t bytes) {
  const std::uint64_t bits =
      (std::uint64_t{ctx.LengthHigh} << 32 | ctx.LengthLow) + std::uint64_t{bytes} * 8;
  ctx.LengthHigh = static_cast<std::uint32_t>(bits >> 32);
  ctx.LengthLow = static_cast<std::uint32_t>(bits);
}

}  // namespace

TSha1Context::~TSha1Context() { WipeMemory(this, sizeof *this); }

std::unique_ptr<TSha1Context> Sha1Create() {
  auto ctx = std::make_unique<TSha1Context>();
  ctx->H[0] = 0x67452301u;
  ctx->H[1] = 0xEFCDAB89u;
  ctx->H[2] = 0x98BADCFEu;
  ctx->H[3] = 0x10325476u;
  ctx->H[4] = 0xC3D2E1F0u;
  return ctx;
}

void Sha1Update(TSha1Context& Ctx, const void* Data, std::uint32_t Len) {
  const auto* bytes = static_cast<const std::uint8_t*>(Data);
  AddBitCount(Ctx, Len);
  while (Len > 0) {
    // With 60 bytes waiting and Len 10, 4 bytes fill the block, it is compressed, and the other 6
    // start the next one.
    const std::uint32_t take = std::min<std::uint32_t>(Len, 64 - Ctx.BlockUsed);
    std::memcpy(Ctx.Block + Ctx.BlockUsed, bytes, take);
    Ctx.BlockUsed += take;
    bytes += take;
    Len -= take;
    if (Ctx.BlockUsed == 64) {
      Compress(Ctx);
      Ctx.BlockUsed = 0;
    }
  }
}

void Sha1Update(TSha1Context& Ctx, std::string_view Data) {
  Sha1Update(Ctx, Data.data(), static_cast<std::uint32_t>(Data.size()));
}

TSha1Digest Sha1Final(std::unique_ptr<TSha1Context> Ctx) {
  TSha1Context& ctx = *Ctx;
  // BlockUsed is below 64 here, so the marker fits: 55 waiting bytes leave room for the count,
  // while 56 push the count into a second block.
  ctx.Block[ctx.BlockUsed++] = 0x80;
  // The 8-byte bit count must fit behind the marker; otherwise it goes into
  // one more block of padding.
  if (ctx.BlockUsed > 56) {
    Compress(ctx);
    ctx.BlockUsed = 0;
  }
  // The bytes between the marker and the count are already zero, since the block starts zeroed and
  // Compress clears it after each use.
  StoreBigEndian(ctx.LengthHigh, ctx.Block + 56);
  StoreBigEndian(ctx.LengthLow, ctx.Block + 60);
  Compress(ctx);
  const TSha1Digest digest{ctx.H[0], ctx.H[1], ctx.H[2], ctx.H[3], ctx.H[4]};
  Ctx.reset();  // the destructor wipes the whole context
  return digest;
}
