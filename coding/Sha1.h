#pragma once

// The SHA-1 hash, used to turn a key word into cipher-key material. The
// digest is handed out as the five chaining words H0 to H4 (H0 = the first
// four digest bytes read big-endian), not as 20 bytes.
//
// A context lives from Sha1Create to Sha1Final, which wipes and frees it; a
// context dropped without Sha1Final is wiped by its destructor all the same.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

struct TSha1Context {
  std::uint8_t Block[64] = {};   // bytes waiting for compression
  std::uint32_t LengthHigh = 0;  // message length in bits, high word
  std::uint32_t LengthLow = 0;   // message length in bits, low word
  std::uint32_t BlockUsed = 0;   // bytes waiting in Block
  std::uint32_t H[5] = {};       // chaining words H0 to H4
  std::uint32_t W[80] = {};      // message schedule of the current block

  TSha1Context() = default;
  TSha1Context(const TSha1Context&) = delete;
  TSha1Context& operator=(const TSha1Context&) = delete;
  ~TSha1Context();
};

using TSha1Digest = std::array<std::uint32_t, 5>;  // H0 to H4

std::unique_ptr<TSha1Context> Sha1Create();
void Sha1Update(TSha1Context& Ctx, const void* Data, std::uint32_t Len);
void Sha1Update(TSha1Context& Ctx, std::string_view Data);
// Pads, compresses the last block, wipes and frees the context.
TSha1Digest Sha1Final(std::unique_ptr<TSha1Context> Ctx);
