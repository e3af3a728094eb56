#pragma once

// The reading side of the compressed message stream: decodes the coded
// payload of a compressed form into exactly the number of bytes its header
// announces. Called by G_Inflate; its decoding tables stay with the calling
// thread between calls (ReleaseInflateBuffers frees them), all else lives for
// one call.

#include <cstddef>
#include <cstdint>

// Decodes Payload[0..PayloadSize-1] into Dest[0..Length-1] (Length > 0).
// Damaged or cut-off streams raise codec errors; nothing outside Payload, Dest
// and the decoder's own tables is touched.
void InflateBlocks(const std::uint8_t* Payload, std::size_t PayloadSize, std::uint8_t* Dest,
                   int Length);
