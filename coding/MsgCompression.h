#pragma once

// The message compressor: turns a byte string into its compressed form and
// back. The frame builder compresses every message body in mode 4, the key
// derivation takes the mode-2 form of a decimal text as key material, and
// the frame decoder expands bodies marked as compressed.
//
// Compressed form: a signed 32-bit little-endian header H, then the payload.
// H > 0: a coded stream that expands to exactly H bytes; H < 0: the -H source
// bytes unchanged (raw form); H = 0: empty text, no payload. There is no
// magic, checksum or payload length: whoever stores a form keeps its size.
//
// Failures are raised as std::runtime_error with the texts of MsgConsts.h.
//
// Work tables: the encoder's (hash heads and chains of up to 1 MB each, the
// symbol buffer, the code tables) and the decoder's (its decoding tables) are
// allocated by a thread's first coded call and kept for that thread's next
// calls, so that a call costs in proportion to its input and not to its
// window. Each thread has its own, so threads may compress and expand at the
// same time. The release routines free the calling thread's tables; the next
// call allocates them again, and its output is the same either way.

#include <cstdint>

// Match finder parameters: 0 raw form only, 1 (window 8192, chain 2) up to
// 4 (window 262144, chain 64). Message bodies use 4, key derivation 2.
using CompressionMode = std::uint8_t;
inline constexpr CompressionMode MessageCompressionMode = 4;
inline constexpr CompressionMode KeyCompressionMode = 2;

inline constexpr int DeflatedHeaderSize = 4;  // bytes of H

// |H| of the form at Source, whose size in bytes is SourceSize.
int G_GetInflatedLength(const void* Source, int SourceSize);

// Expands the form at Source (SourceSize bytes, header included) into Dest,
// which has room for |H| bytes, and returns |H|. With Dest absent nothing is
// read past the header and |H| is returned.
int G_Inflate(const void* Source, int SourceSize, void* Dest);

// Frees the calling thread's decoder tables; does nothing when none are held.
void ReleaseInflateBuffers();

// Compresses SourceLength bytes at Source into Dest, which has room for
// SourceLength + 4 bytes, and returns the length of the form (4 to
// SourceLength + 4). With Dest absent the length alone is returned.
int G_Deflate(const void* Source, int SourceLength, void* Dest, CompressionMode Mode);

// Frees the calling thread's encoder tables; does nothing when none are held.
void ReleaseDeflateBuffers();
