#pragma once

// Code construction of the message encoder: length-limited Huffman code
// lengths, their canonical codes and the run-length coded length lists of a
// dynamic block header. The encoder's output is key material on the air, so
// every tie-break here (the quicksort's order of equal frequencies, the
// heap's depth rule, the order of the length repair) is fixed, not merely
// some optimal code. Used by the encoder once per block.

#include <array>
#include <cstdint>

#include "coding/MsgAlphabets.h"

// The tables of one alphabet of S symbols (S = 287, 64 or 20).
struct CodeAlphabet {
  CodeAlphabet(int size, int maxLen) : Size(size), MaxLen(maxLen) {}

  int Size;    // S, symbols
  int MaxLen;  // longest code allowed, bits
  // Entries 0..S-1: the block's symbol frequencies; S..2S-2: internal node
  // weights during a build; after AssignCodes, the bit-reversed codes.
  std::array<std::int32_t, 2 * MsgAlphabets::LiteralLengthSymbols> Freq{};
  // During a build each node's parent, afterwards each node's code length;
  // entries 0..S-1 are the result, bits.
  std::array<std::int32_t, 2 * MsgAlphabets::LiteralLengthSymbols> Len{};
  std::array<std::int32_t, MsgAlphabets::MaxCodeBits + 1> Count{};  // symbols per length
  int MaxCode = -1;  // largest used symbol of the last build
};

// Fills Len[0..S-1], Count and MaxCode from Freq and returns the cost, the sum
// of Freq x Len in bits. With fewer than two used symbols, partners of
// frequency 1 are written into Freq.
int BuildCodeLengths(CodeAlphabet& alphabet);

// Writes the canonical codes of Len, bit-reversed, into Freq.
void AssignCodes(CodeAlphabet& alphabet);

// A length list coded with the code-length alphabet: Symbols[k] with its
// extra value Extra[k] for k < Entries.
struct LengthList {
  int Lengths = 0;    // code lengths the list covers
  int Entries = 0;    // code-length symbols in the list
  int ExtraBits = 0;  // total width of the extra fields, bits
  std::array<std::uint8_t, MsgAlphabets::LiteralLengthSymbols> Symbols{};
  std::array<std::uint8_t, MsgAlphabets::LiteralLengthSymbols> Extra{};
};

// Codes the lengths of the last build of alphabet as a length list;
// literalList selects the literal/length list's rules (at least 256 lengths,
// runs of at most 144).
LengthList EncodeLengthList(const CodeAlphabet& alphabet, bool literalList);

// Number of code-length-code lengths sent: through the last nonzero one in
// CodeLengthOrder, at least 6.
int CodeLengthCount(const CodeAlphabet& codeLengthAlphabet);
