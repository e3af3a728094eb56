#pragma once

// CAST-256 block cipher (128-bit blocks, keys up to 256 bits) in the chaining
// mode that enciphers frames and the contact-list file: whole 16-byte blocks
// are chained through the register R (R = E(R xor P), the block becomes R), and
// a tail of 1 to 15 bytes is XORed with E(R), each cipher byte then taking the
// place of its byte in R. Cipher texts keep the length of their plain texts.
//
// Key bytes beyond the 32nd are ignored and shorter keys are padded with zero
// bytes; the 32 bytes and every block are read as big-endian words.
//
// One context per text: Cast256Create, Cast256ResetChain, one buffer call,
// Cast256Free. The context is wiped when it is freed or destroyed.

#include <cstdint>
#include <memory>
#include <string_view>

struct TCast256Context {
  std::uint8_t Chain[16] = {};  // chaining register R
  struct TQuadRoundKey {
    std::uint32_t Rotation;  // 0 to 31 bits
    std::uint32_t Mask;
  };
  TQuadRoundKey QuadKeys[12][4] = {};  // per quad-round, rounds 1 to 4

  TCast256Context() = default;
  TCast256Context(const TCast256Context&) = delete;
  TCast256Context& operator=(const TCast256Context&) = delete;
  ~TCast256Context();
};

// A context with R = 0 and the schedule of min(KeyLen, 32) bytes of Key.
std::unique_ptr<TCast256Context> Cast256Create(const void* Key, std::uint32_t KeyLen);
std::unique_ptr<TCast256Context> Cast256Create(std::string_view Key);
// R becomes the encipherment of sixteen zero bytes.
void Cast256ResetChain(TCast256Context& Ctx);
// In place; R carries over to a following call.
void Cast256EncryptBuffer(TCast256Context& Ctx, void* Data, std::uint32_t Len);
void Cast256DecryptBuffer(TCast256Context& Ctx, void* Data, std::uint32_t Len);
// Wipes and frees the context.
void Cast256Free(std::unique_ptr<TCast256Context> Ctx);
