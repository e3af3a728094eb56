#pragma once

// ORME_ASSERT(condition): a precondition that a comment states, checked in
// the sanitizer and fuzz builds (ORME_CHECKED), where a caller's mistake
// should stop at the first wrong call rather than corrupt a stream later.
// Compiled away in the release build, so it costs nothing on the per-sample
// and per-bit paths.

#if defined(ORME_CHECKED)
#include <cstdio>
#include <cstdlib>
#define ORME_ASSERT(condition)                                                               \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: assertion failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
#else
#define ORME_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif
