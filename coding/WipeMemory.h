#pragma once

// Zero-fills memory that held key material or plain text, in a way the
// optimiser may not drop even though the memory is about to be freed. Used by
// the cipher and hash contexts when they are destroyed.

#include <cstddef>

inline void WipeMemory(void* data, std::size_t size) {
  auto* p = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}
