#pragma once
// The run-length coder of the container's method 1 ("RLE"). A run of 3 to 255
// equal bytes becomes the byte, the marker 0x94 and the run's length; the
// marker itself is sent as 0x94 0x00. Run by RunCoder.

#include "settings/compress/CoderEngine.h"

#include <cstdint>

inline constexpr uint8_t RleMarker = 0x94;

// Codes the engine's whole input.
void RleEncode(TCoderEngine& engine);
// Expands the engine's whole input.
void RleDecode(TCoderEngine& engine);
