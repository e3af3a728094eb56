#pragma once
// The LZHUF coder of the container's method 2 ("LZH"): LZSS over a 4096-byte
// window with matches of 3 to 60 bytes; literals and match lengths share one
// adaptive Huffman code of 314 symbols, and the upper six bits of a match
// position use a fixed prefix code. Run by RunCoder.

#include "settings/compress/CoderEngine.h"

#include <cstdint>

// Codes the engine's whole input.
void LzhEncode(TCoderEngine& engine);
// Expands until count bytes have been written (a last match is written whole).
void LzhDecode(TCoderEngine& engine, int32_t count);
