#include "settings/compress/RleCoder.h"

namespace {

void WriteLiteral(TCoderEngine& e, uint8_t b) {
  e.CoderWriteByte(b);
  if (b == RleMarker) e.CoderWriteByte(0);
}

// A run of n bytes x whose first byte has already gone out as a literal.
void RleWriteRun(TCoderEngine& e, int n, uint8_t x) {
  if (n == 0 || n > 2) {
    e.CoderWriteByte(RleMarker);
    e.CoderWriteByte(static_cast<uint8_t>(n));
    return;
  }
  for (int i = 1; i < n; ++i) e.CoderWriteByte(x);
}

}  // namespace

void RleEncode(TCoderEngine& e) {
  uint8_t last = 0;
  bool first = true;
  bool inRun = false;
  int count = 0;  // bytes in the open run, its literal included
  for (;;) {
    const uint8_t b = e.CoderReadByte();
    if (e.CoderEndOfInput) break;
    if (inRun) {
      if (b == last && count < 255) {
        ++count;
      } else {
        RleWriteRun(e, count, last);
        last = b;
        WriteLiteral(e, b);
        inRun = false;
      }
    } else {
      if (b == RleMarker) {
        WriteLiteral(e, b);
      } else if (b == last && !first) {
        inRun = true;
        count = 2;
      } else {
        e.CoderWriteByte(b);
      }
      last = b;
    }
    first = false;
  }
  if (inRun) RleWriteRun(e, count, last);
}

void RleDecode(TCoderEngine& e) {
  uint8_t previous = 0;
  for (;;) {
    const uint8_t t = e.CoderReadByte();
    if (e.CoderEndOfInput) break;
    if (t != RleMarker) {
      e.CoderWriteByte(t);
    } else {
      const uint8_t n = e.CoderReadByte();  // 0 at the end of the input
      if (n == 0)
        e.CoderWriteByte(RleMarker);
      else
        e.CoderWriteRun(previous, n - 1);
    }
    previous = t;
  }
}
