#pragma once

// Reed-Solomon RS(255, 223) coder over GF(2^8) (field polynomial 0x11D,
// generator roots alpha^1 to alpha^32). The frame builder encodes the 223-byte
// block of a Reed-Solomon frame with it, and the frame decoder corrects up to
// 16 wrong bytes of the received 255-byte word.
//
// Codeword layout: byte j is the coefficient of x^j; bytes 0 to 31 are the
// parity symbols, bytes 32 to 254 the data bytes in their order.
//
// The program has one coder, ReedSolomon, whose work arrays are shared by
// encoding and decoding; callers clear them with ClearBuffers before each use.

#include <array>
#include <cstdint>

inline constexpr int RsCodewordBytes = 255;
inline constexpr int RsDataBytes = 223;
inline constexpr int RsParityBytes = 32;
inline constexpr int RsMaxErrors = 16;

// Primitive polynomials of GF(2^m) for m = 2 to 16 (row m; rows 0 and 1 are
// unused), m + 1 coefficients each, lowest degree first. Only m = 8 is used.
inline constexpr std::array<std::array<std::uint8_t, 17>, 17> PrimitivePolyTable = {{
    {},
    {},
    {1, 1, 1},                                            // x^2 + x + 1
    {1, 1, 0, 1},                                         // x^3 + x + 1
    {1, 1, 0, 0, 1},                                      // x^4 + x + 1
    {1, 0, 1, 0, 0, 1},                                   // x^5 + x^2 + 1
    {1, 1, 0, 0, 0, 0, 1},                                // x^6 + x + 1
    {1, 0, 0, 1, 0, 0, 0, 1},                             // x^7 + x^3 + 1
    {1, 0, 1, 1, 1, 0, 0, 0, 1},                          // x^8 + x^4 + x^3 + x^2 + 1
    {1, 0, 0, 0, 1, 0, 0, 0, 0, 1},                       // x^9 + x^4 + 1
    {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1},                    // x^10 + x^3 + 1
    {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1},                 // x^11 + x^2 + 1
    {1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1},              // x^12 + x^6 + x^4 + x + 1
    {1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1},           // x^13 + x^4 + x^3 + x + 1
    {1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},        // x^14 + x^10 + x^6 + x + 1
    {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},     // x^15 + x + 1
    {1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1},  // x^16 + x^12 + x^3 + x + 1
}};

class TReedSolomon {
 public:
  TReedSolomon();

  // Zero-fills the work arrays.
  void ClearBuffers();
  // Src: the 223 data bytes; Dst: room for the 255-byte codeword. Returns 223.
  int Encode(const void* Src, void* Dst);
  // Src: 255 received bytes; Dst: room for 255 bytes. Returns 0 for a
  // codeword, 1 to 16 for the number of bytes corrected, or -1 when the word
  // cannot be corrected, in which case Dst is a copy of Src.
  int Decode(const void* Src, void* Dst);
  // Copies the m + 1 coefficients of the primitive polynomial of GF(2^m).
  static void LoadPrimitivePoly(std::uint8_t* Dst, int m);

 private:
  using Poly = std::array<std::uint8_t, RsParityBytes + 1>;

  void BuildFieldTables();
  void BuildGenerator();
  std::uint8_t Mul(std::uint8_t a, std::uint8_t b) const;
  std::uint8_t Div(std::uint8_t a, std::uint8_t b) const;
  std::uint8_t Eval(const Poly& p, int degree, int logX) const;
  int FindErrorPositions(const Poly& lambda, int length, int (&positions)[RsMaxErrors]) const;
  void ComputeSyndromes(std::uint8_t (&s)[RsParityBytes]) const;
  int FindLocator(const std::uint8_t (&s)[RsParityBytes], Poly& lambda) const;

  // Field tables.
  // alpha^i for i = 0 to 254, stored twice over so that the sum of two logs
  // indexes it without a reduction modulo 255.
  std::array<std::uint8_t, 2 * 255> AlphaTo{};
  std::array<std::int16_t, 256> IndexOf{};                     // log of each byte, -1 for 0
  std::array<std::int16_t, RsParityBytes + 1> GeneratorLog{};  // g_0 to g_32 as logs

  // Work arrays, shared by encoding and decoding.
  std::array<std::uint8_t, RsDataBytes> Data{};
  std::array<std::uint8_t, RsParityBytes> Parity{};
  std::array<std::int16_t, RsCodewordBytes> Received{};  // log form, -1 for 0
  std::array<std::uint8_t, RsCodewordBytes> Output{};
};

// The frame-coding module's one coder, built when the program starts.
extern TReedSolomon ReedSolomon;
