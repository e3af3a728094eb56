#pragma once
// The decoder of the container's method 4 ("LH5", the -lh5- method of LHA
// archives): LZ77 over an 8192-byte window with matches of 3 to 256 bytes and
// static Huffman codes sent with every block. The stream is a bare sequence
// of blocks, most significant bit first, with no header of its own.
//
// Three alphabets: C (510 symbols: bytes 0..255, match lengths 3..256 as
// 256..509), P (14 position classes: the number of significant bits of
// distance - 1) and T (19 symbols that code the C code lengths). A block is
//   symbol count (16 bits), T lengths, C lengths, P lengths, the symbols.
// Codes are canonical: given out by increasing length, then symbol number.
//
// Input that does not form such a stream ends in ELZHBadDecodeTable (a code
// table that is not a complete prefix code of lengths 1 to 16, or a symbol
// outside its alphabet) or ECoderInputOverrun (the blocks ask for more bits
// than the stream holds).

#include "settings/compress/CoderEngine.h"

#include <cstdint>

// Expands until count bytes have been written (a last match is written whole).
void Lh5Decode(TCoderEngine& engine, int32_t count);
