#pragma once

// The writing side of the compressed message stream: codes a byte string as
// blocks of LZ77 literals and matches with fixed, dynamic or stored framing.
// Called by G_Deflate; its tables stay with the calling thread between calls
// (ReleaseDeflateBuffers frees them), all else lives for one call. The
// output bits are part of the on-air protocol (key derivation takes them as
// key material), so the match finder's and the block writer's every choice is
// fixed.

#include <cstdint>

// Codes Source[0..SourceLength-1] (SourceLength >= 4) with the match finder
// of Mode (1 to 4) into Payload, which has room for SourceLength bytes.
// Returns the payload's length, or -1 when it would exceed SourceLength.
int DeflatePayload(const std::uint8_t* Source, int SourceLength, std::uint8_t* Payload, int Mode);
